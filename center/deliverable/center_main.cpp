// CadrelleCenter.exe: the resident center.
#include <windows.h>

#include "center/core/center_startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return cadrelle::center::RunCenterProgram(); }
