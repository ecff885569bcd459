// A registry read at every message of a thread, planted by a test to prove that the per-message
// cost check sees one, whichever way the library reaches the function: through its import,
// through a binding made at run time, or through one made while the library was being loaded
// (before a detector could patch anything).
#include <windows.h>

namespace {

using QueryValueFn = decltype(&::RegQueryValueExW);

QueryValueFn g_boundAtLoad = reinterpret_cast<QueryValueFn>(
    reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"advapi32.dll"), "RegQueryValueExW")));
// Null for the import itself (taking its address would be a binding of its own).
QueryValueFn g_bound = nullptr;
HHOOK g_hook = nullptr;

LRESULT CALLBACK ReadingHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0) {
    DWORD size = 0;
    if (g_bound)
      g_bound(HKEY_CURRENT_USER, L"CadrellePlantedRead", nullptr, nullptr, nullptr, &size);
    else
      ::RegQueryValueExW(HKEY_CURRENT_USER, L"CadrellePlantedRead", nullptr, nullptr, nullptr, &size);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// how: 0 takes the plant out; 1 reads through the import, 2 through a binding made now, 3 through
// the binding made at load. A message hook of the calling thread; 1 when planted.
extern "C" LONG WINAPI ProbePlantRegistryRead(LONG how) {
  if (g_hook) ::UnhookWindowsHookEx(g_hook);
  g_hook = nullptr;
  g_bound = nullptr;
  switch (how) {
    case 1:
      break;
    case 2:
      g_bound = reinterpret_cast<QueryValueFn>(
          reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"advapi32.dll"), "RegQueryValueExW")));
      if (!g_bound) return 0;
      break;
    case 3:
      g_bound = g_boundAtLoad;
      if (!g_bound) return 0;
      break;
    default:
      return 0;
  }
  g_hook = ::SetWindowsHookExW(WH_GETMESSAGE, &ReadingHook, nullptr, ::GetCurrentThreadId());
  return g_hook ? 1 : 0;
}
