#include "support/os/loaded_modules.h"

#include <windows.h>

#include <string>

#include "support/os/dynamic_export.h"

namespace cadrelle {
namespace {

using EnumModulesProc = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, DWORD*);

// In kernel32 from Windows 7; older systems keep it in psapi.dll, which the library does not
// load for this: there the loader's own search answers.
EnumModulesProc EnumModules() noexcept {
  static const auto proc =
      As<EnumModulesProc>(FindExportByName(::GetModuleHandleW(L"kernel32.dll"), "K32EnumProcessModules"));
  return proc;
}

wchar_t AsciiLower(wchar_t c) noexcept { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool SameName(std::wstring_view a, std::wstring_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool AskLoaderBySearch(std::wstring_view baseName) noexcept {
  try {
    return ::GetModuleHandleW(std::wstring(baseName).c_str()) != nullptr;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool IsModuleLoaded(std::wstring_view baseName) noexcept {
  if (baseName.empty() || baseName.find_first_of(L"\\/") != std::wstring_view::npos) return false;
  const EnumModulesProc enumModules = EnumModules();
  if (!enumModules) return AskLoaderBySearch(baseName);
  HMODULE modules[512];
  DWORD needed = 0;
  if (!enumModules(::GetCurrentProcess(), modules, sizeof(modules), &needed) || needed > sizeof(modules))
    return AskLoaderBySearch(baseName);
  for (DWORD i = 0; i < needed / sizeof(HMODULE); ++i) {
    wchar_t path[MAX_PATH * 2];
    const DWORD length = ::GetModuleFileNameW(modules[i], path, static_cast<DWORD>(std::size(path)));
    // A module that went since the enumeration has no name any more.
    if (length == 0) continue;
    if (length >= std::size(path)) return AskLoaderBySearch(baseName);
    std::wstring_view name(path, length);
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring_view::npos) name.remove_prefix(slash + 1);
    if (SameName(name, baseName)) return true;
  }
  return false;
}

}  // namespace cadrelle
