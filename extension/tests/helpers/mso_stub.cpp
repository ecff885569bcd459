// A library named mso.dll that does nothing: loaded by the test program before the hook library,
// it makes the library take its host for an Office program.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
