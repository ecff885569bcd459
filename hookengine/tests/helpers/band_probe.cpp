// The z-order bands a test feeds the library: Wine has none (every window counts as the
// desktop's), so the probe replaces the library's binding of GetWindowBand by one that reads a
// window's band from its class name: "CadrelleDetectBand<n>" is in band n,
// "CadrelleDetectBandUnknown" makes the query fail, every other window is in the desktop's band.
#include <windows.h>

#include <cwchar>
#include <optional>

#include "support/os/system_bindings.h"

namespace {

BOOL WINAPI ClassNamedBand(HWND window, DWORD* band) {
  constexpr wchar_t kPrefix[] = L"CadrelleDetectBand";
  constexpr std::size_t kPrefixLength = sizeof(kPrefix) / sizeof(wchar_t) - 1;
  wchar_t name[64] = L"";
  ::GetClassNameW(window, name, 64);
  if (std::wcsncmp(name, kPrefix, kPrefixLength) != 0) {
    *band = 1;
    return TRUE;
  }
  if (std::wcscmp(name + kPrefixLength, L"Unknown") == 0) return FALSE;
  *band = std::wcstoul(name + kPrefixLength, nullptr, 10);
  return TRUE;
}

}  // namespace

// From now on for the rest of the process.
extern "C" LONG WINAPI ProbeClassNamedBands() {
  static std::optional<cadrelle::ScopedSystemFunction> replaced;
  if (!replaced) replaced.emplace(cadrelle::SysFn::GetWindowBand, reinterpret_cast<FARPROC>(&ClassNamedBand));
  return -1;
}
