#pragma once
// The tests' Wine virtual desktop. There Wine itself manages activation and focus (no window
// manager of the X display decides), so a test window takes the focus, SendInput reaches it and
// popup menus work as on Windows. Tests that use it declare the shared resource "input" (see
// docs/build.md): a virtual desktop is a window of the same X display, and another desktop
// taking the focus would close an open menu.
#include <windows.h>

#include <exception>
#include <functional>
#include <thread>

namespace cadrelle::testing {

inline constexpr wchar_t kTestDesktopName[] = L"CadrelleTests";

// Runs body on a new thread attached to the tests' virtual desktop (800 by 600) and waits for
// it; an exception of body is raised again here. False (body not run) when the desktop cannot
// be made or joined.
inline bool RunInVirtualDesktop(const std::function<void()>& body) {
  // Wine makes a desktop a virtual desktop of the size configured for its name.
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) == ERROR_SUCCESS) {
    static const wchar_t kSize[] = L"800x600";
    ::RegSetValueExW(key, kTestDesktopName, 0, REG_SZ, reinterpret_cast<const BYTE*>(kSize), sizeof(kSize));
    ::RegCloseKey(key);
  }
  HDESK desktop = ::CreateDesktopW(kTestDesktopName, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  if (!desktop) return false;
  bool attached = false;
  std::exception_ptr error;
  // A thread joins a desktop only before it has windows: a fresh one does.
  std::thread thread([&] {
    attached = ::SetThreadDesktop(desktop) != FALSE;
    if (!attached) return;
    try {
      body();
    } catch (...) {
      error = std::current_exception();
    }
  });
  thread.join();
  ::CloseDesktop(desktop);
  if (error) std::rethrow_exception(error);
  return attached;
}

}  // namespace cadrelle::testing
