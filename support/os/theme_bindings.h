#pragma once
// Visual-style functions of uxtheme.dll, bound at run time. Callers test ThemesAvailable()
// and then call the pointers of ThemeApi(), each of which may still be nil.
#include <windows.h>
#include <uxtheme.h>

#include "support/os/dynamic_export.h"

namespace cadrelle {

struct ThemeFunctions {
  HTHEME(WINAPI* OpenThemeData)(HWND, LPCWSTR) = nullptr;
  HRESULT(WINAPI* CloseThemeData)(HTHEME) = nullptr;
  HRESULT(WINAPI* DrawThemeBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
  HRESULT(WINAPI* DrawThemeParentBackground)(HWND, HDC, const RECT*) = nullptr;
  BOOL(WINAPI* IsThemeBackgroundPartiallyTransparent)(HTHEME, int, int) = nullptr;
  BOOL(WINAPI* IsThemeActive)() = nullptr;
  HRESULT(WINAPI* GetCurrentThemeName)(LPWSTR, int, LPWSTR, int, LPWSTR, int) = nullptr;
};

// Loads uxtheme.dll (XP or later; before Windows 7 only in a process without a console
// window) and binds it; again from scratch when called again.
void BindThemeFunctions() noexcept;
void UnbindThemeFunctions() noexcept;
bool ThemesAvailable() noexcept;
const ThemeFunctions& ThemeApi() noexcept;
// Any bound function by export name, or "#<ordinal>" for an unnamed export; nil when unbound.
FARPROC ThemeFunction(const char* label) noexcept;
BindingReport ThemeBindingReport();

// Replaces one binding by label for the life of the object (tests of the fallbacks).
class ScopedThemeFunction {
 public:
  ScopedThemeFunction(const char* label, FARPROC replacement) noexcept;
  ScopedThemeFunction(const ScopedThemeFunction&) = delete;
  ScopedThemeFunction& operator=(const ScopedThemeFunction&) = delete;
  ~ScopedThemeFunction();

 private:
  int index_;
  FARPROC saved_ = nullptr;
};

}  // namespace cadrelle
