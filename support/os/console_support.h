#pragma once
// Window properties on console windows. Before Windows 7 a console window belongs to the
// system's console process, where no hook runs, so its properties live on an observer window
// of the console helper program instead, named by a property on the console window.
#include <windows.h>

namespace cadrelle {

// Registers the console-patch message, looks up ProcessIdToSessionId and, before Windows 7,
// adds the observer atom. Safe to call again.
void InitConsoleSupport() noexcept;
void FinalizeConsoleSupport() noexcept;
UINT ConsolePatchMessage() noexcept;
ATOM ConsoleObserverAtom() noexcept;  // 0 from Windows 7 on
FARPROC ProcessIdToSessionIdFunction() noexcept;

HWND GetConsoleWindowDyn() noexcept;
HWND GetConsoleObserverWindow(HWND console) noexcept;

BOOL SetObserverProp(HWND console, const wchar_t* name, HANDLE value) noexcept;
HANDLE GetObserverProp(HWND console, const wchar_t* name) noexcept;
HANDLE RemoveObserverProp(HWND console, const wchar_t* name) noexcept;

BOOL SetWindowPropEx(HWND window, const wchar_t* name, HANDLE value) noexcept;
HANDLE GetWindowPropEx(HWND window, const wchar_t* name) noexcept;
HANDLE RemoveWindowPropEx(HWND window, const wchar_t* name) noexcept;

}  // namespace cadrelle
