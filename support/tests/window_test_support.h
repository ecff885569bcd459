#pragma once
// Shared pieces of the window tests: local test windows, a pinned Windows version, and the
// class atoms the hook engine would hand to the window routines.
#include <windows.h>

#include <string>

#include "support/os/dwm_bindings.h"
#include "support/os/product_names.h"
#include "support/os/system_bindings.h"
#include "support/os/theme_bindings.h"
#include "support/os/version_flags.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_class.h"

namespace cadrelle::test {

// Binds everything for the version in force.
inline void BindAll() {
  BindSystemFunctions();
  BindDwmFunctions();
  BindThemeFunctions();
}

// Runs a scope as if on another Windows version, with every binding redone for it.
class ScopedWindowsVersion {
 public:
  ScopedWindowsVersion(unsigned major, unsigned minor, unsigned build) {
    OverrideWindowsVersionForTests(major, minor, build, 0);
    BindAll();
  }
  ScopedWindowsVersion(const ScopedWindowsVersion&) = delete;
  ScopedWindowsVersion& operator=(const ScopedWindowsVersion&) = delete;
  ~ScopedWindowsVersion() {
    RestoreDetectedWindowsVersion();
    BindAll();
  }
};

inline WindowClassAtoms AtomsFromNames() {
  auto atom = [](const wchar_t* name) { return static_cast<ATOM>(::RegisterClipboardFormatW(name)); };
  WindowClassAtoms a;
  a.tApplication = atom(L"TApplication");
  a.objApp = atom(L"obj_App");
  a.coreWindow = atom(L"Windows.UI.Core.CoreWindow");
  a.metroFrameWindow = atom(L"TW_MetroFrameWindow");
  a.applicationFrameWindow = atom(L"ApplicationFrameWindow");
  a.modernStickyTopWindow = atom(L"Modern_Sticky_Top_Window");
  a.cabinetWClass = atom(L"CabinetWClass");
  a.exploreWClass = atom(L"ExploreWClass");
  a.brisolaContainerWindow = atom(L"Tarnwell_BrisolaContainerWindow");
  a.mapToParentProperty = ::GlobalAddAtomW(kRectMappingParentAtomName);
  return a;
}

inline void RegisterTestClass(const wchar_t* name, WNDPROC proc = ::DefWindowProcW) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  wc.lpszClassName = name;
  ::RegisterClassW(&wc);
}

inline win::Window MakeWindow(const wchar_t* cls, const wchar_t* title, DWORD style, DWORD exStyle = 0,
                              HWND parent = nullptr, RECT r = {100, 100, 500, 400}) {
  RegisterTestClass(cls);
  return win::Window(::CreateWindowExW(exStyle, cls, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                       parent, nullptr, ::GetModuleHandleW(nullptr), nullptr));
}

}  // namespace cadrelle::test
