#include "support/os/hook_library_files.h"

#include <windows.h>

#include "support/os/product_names.h"

namespace cadrelle {

std::wstring CompanionEventName(CompanionEvent event) {
  const wchar_t* suffix = L"_CC64StartupEvent";
  if (event == CompanionEvent::Shutdown) suffix = L"_CC64ShutdownEvent";
  if (event == CompanionEvent::NeedRelogin) suffix = L"_CC64NeedReloginEvent";
  return std::wstring(L"Local\\") + kProductGuid + suffix;
}

std::wstring HookLibraryCopyPath(std::wstring_view fileName) {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD n = ::ExpandEnvironmentStringsW(L"%temp%", buffer, MAX_PATH + 1);
  // n counts the terminating zero; a result that did not fit (or kept the macro) is no path.
  if (n <= 1 || n > MAX_PATH) return {};
  std::wstring folder(buffer, n - 1);
  if (folder.find(L'%') != std::wstring::npos) return {};
  // One spelling of the path, whether the variable ends in a backslash or not: the center,
  // the companion and the conflict test compare it as text.
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  std::wstring path = folder + L"\\" + std::wstring(fileName);
  if (path.size() > MAX_PATH) return {};
  return path;
}

}  // namespace cadrelle
