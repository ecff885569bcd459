#pragma once
// The tests' Wine virtual desktop. There Wine itself manages activation and focus (no window
// manager of the X display decides), so a test window takes the focus, SendInput reaches it and
// popup menus work as on Windows.
//
// A process joins it as a whole, before it makes its first window: Wine keeps the X window
// under which a process creates its windows once per process, so a process whose threads
// used different desktops would create windows under one that is gone. Test programs that
// need it have their own main (desktop_test_main.cpp) and declare the shared resource "input"
// (docs/build.md): a virtual desktop is a window of the same X display, and another desktop
// taking the focus would close an open menu.
#include <windows.h>

namespace cadrelle::testing {

inline constexpr wchar_t kTestDesktopName[] = L"CadrelleTests";
// A desktop of the same size with Wine's taskbar and notification area ("EnableShell"), for
// programs that test notification-area icons; helpers they start run there too.
inline constexpr wchar_t kShellTestDesktopName[] = L"CadrelleShellDesktopTests";

// Configures the desktop of the name as a virtual desktop of 800 by 600 pixels (with the taskbar
// when withShell): Wine makes a desktop a virtual desktop of the size configured for its name.
inline void ConfigureTestDesktop(const wchar_t* name, bool withShell) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) == ERROR_SUCCESS) {
    static const wchar_t kSize[] = L"800x600";
    ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(kSize), sizeof(kSize));
    if (withShell) {
      const DWORD on = 1;
      ::RegSetKeyValueW(key, name, L"EnableShell", REG_DWORD, &on, sizeof on);
    }
    ::RegCloseKey(key);
  }
}

// Attaches the calling thread (which has no window yet) to the tests' virtual desktop of 800 by
// 600 pixels (with the taskbar when withShell); false when the desktop cannot be made or
// joined.
inline bool JoinTestDesktop(const wchar_t* name = kTestDesktopName, bool withShell = false) {
  ConfigureTestDesktop(name, withShell);
  // A desktop of the name that the program before this one left is still going away for a
  // moment (its explorer ends after its last window): a process that joins it then gets its
  // dying X window and dies of BadWindow at its first pointer query. Programs of the desktop
  // run one at a time (the resource "input"), so one still there is such a leftover: it is
  // waited for, within a limit.
  for (int waited = 0; waited < 200; ++waited) {
    HDESK old = ::OpenDesktopW(name, 0, FALSE, DESKTOP_READOBJECTS);
    if (!old) break;
    ::CloseDesktop(old);
    ::Sleep(50);
  }
  // The handle stays open for the life of the process: the desktop must outlive its windows.
  HDESK desktop = ::CreateDesktopW(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  return desktop && ::SetThreadDesktop(desktop);
}

}  // namespace cadrelle::testing
