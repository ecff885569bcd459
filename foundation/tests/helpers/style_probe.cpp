// A stand-in visual-style file: resources only (style_probe.rc), read as a data file.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
