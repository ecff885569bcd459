#pragma once
// Counts what a loaded library asks of the system on one thread: its import table is pointed at
// counting stand-ins that pass every call on. The tests use it to see what a hook procedure
// costs per message (window searches, registry reads, allocations) and what a thread's hook
// installation does, in a real hooked process.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace cadrelle::testing {

enum class Counted { Search, RegistryRead, Allocation, HookInstall, HookRemoval, WinEventHook, WinEventUnhook, WindowMade, kCount };

namespace import_counter {

inline std::atomic<DWORD> watched{0};
inline std::atomic<long> counts[static_cast<int>(Counted::kCount)];

inline void Note(Counted what) {
  if (::GetCurrentThreadId() == watched.load(std::memory_order_relaxed))
    counts[static_cast<int>(what)].fetch_add(1, std::memory_order_relaxed);
}

// One stand-in per import: it counts and calls what the import table held before.
#define CADRELLE_COUNTED_IMPORT(name, kind, ret, conv, params, args) \
  inline decltype(&::name) original_##name = nullptr;               \
  inline ret conv counted_##name params {                            \
    Note(Counted::kind);                                             \
    return original_##name args;                                     \
  }

CADRELLE_COUNTED_IMPORT(FindWindowW, Search, HWND, WINAPI, (LPCWSTR c, LPCWSTR w), (c, w))
CADRELLE_COUNTED_IMPORT(FindWindowA, Search, HWND, WINAPI, (LPCSTR c, LPCSTR w), (c, w))
CADRELLE_COUNTED_IMPORT(FindWindowExW, Search, HWND, WINAPI, (HWND p, HWND a, LPCWSTR c, LPCWSTR w), (p, a, c, w))
CADRELLE_COUNTED_IMPORT(FindWindowExA, Search, HWND, WINAPI, (HWND p, HWND a, LPCSTR c, LPCSTR w), (p, a, c, w))
CADRELLE_COUNTED_IMPORT(EnumWindows, Search, BOOL, WINAPI, (WNDENUMPROC f, LPARAM l), (f, l))
CADRELLE_COUNTED_IMPORT(RegOpenKeyExW, RegistryRead, LSTATUS, WINAPI, (HKEY k, LPCWSTR s, DWORD o, REGSAM m, PHKEY r),
                        (k, s, o, m, r))
CADRELLE_COUNTED_IMPORT(RegOpenKeyExA, RegistryRead, LSTATUS, WINAPI, (HKEY k, LPCSTR s, DWORD o, REGSAM m, PHKEY r),
                        (k, s, o, m, r))
CADRELLE_COUNTED_IMPORT(RegQueryValueExW, RegistryRead, LSTATUS, WINAPI,
                        (HKEY k, LPCWSTR n, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD c), (k, n, r, t, d, c))
CADRELLE_COUNTED_IMPORT(RegQueryValueExA, RegistryRead, LSTATUS, WINAPI,
                        (HKEY k, LPCSTR n, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD c), (k, n, r, t, d, c))
CADRELLE_COUNTED_IMPORT(RegGetValueW, RegistryRead, LSTATUS, WINAPI,
                        (HKEY k, LPCWSTR s, LPCWSTR n, DWORD f, LPDWORD t, PVOID d, LPDWORD c), (k, s, n, f, t, d, c))
CADRELLE_COUNTED_IMPORT(malloc, Allocation, void*, __cdecl, (size_t n), (n))
CADRELLE_COUNTED_IMPORT(calloc, Allocation, void*, __cdecl, (size_t n, size_t s), (n, s))
CADRELLE_COUNTED_IMPORT(realloc, Allocation, void*, __cdecl, (void* p, size_t n), (p, n))
CADRELLE_COUNTED_IMPORT(HeapAlloc, Allocation, LPVOID, WINAPI, (HANDLE h, DWORD f, SIZE_T n), (h, f, n))
CADRELLE_COUNTED_IMPORT(SetWindowsHookExW, HookInstall, HHOOK, WINAPI, (int k, HOOKPROC p, HINSTANCE m, DWORD t),
                        (k, p, m, t))
CADRELLE_COUNTED_IMPORT(SetWindowsHookExA, HookInstall, HHOOK, WINAPI, (int k, HOOKPROC p, HINSTANCE m, DWORD t),
                        (k, p, m, t))
CADRELLE_COUNTED_IMPORT(UnhookWindowsHookEx, HookRemoval, BOOL, WINAPI, (HHOOK h), (h))
CADRELLE_COUNTED_IMPORT(SetWinEventHook, WinEventHook, HWINEVENTHOOK, WINAPI,
                        (DWORD a, DWORD b, HMODULE m, WINEVENTPROC f, DWORD p, DWORD t, DWORD g), (a, b, m, f, p, t, g))
CADRELLE_COUNTED_IMPORT(UnhookWinEvent, WinEventUnhook, BOOL, WINAPI, (HWINEVENTHOOK h), (h))
CADRELLE_COUNTED_IMPORT(CreateWindowExW, WindowMade, HWND, WINAPI,
                        (DWORD e, LPCWSTR c, LPCWSTR n, DWORD s, int x, int y, int w, int h, HWND p, HMENU m,
                         HINSTANCE i, LPVOID l),
                        (e, c, n, s, x, y, w, h, p, m, i, l))
CADRELLE_COUNTED_IMPORT(CreateWindowExA, WindowMade, HWND, WINAPI,
                        (DWORD e, LPCSTR c, LPCSTR n, DWORD s, int x, int y, int w, int h, HWND p, HMENU m,
                         HINSTANCE i, LPVOID l),
                        (e, c, n, s, x, y, w, h, p, m, i, l))
#undef CADRELLE_COUNTED_IMPORT

struct Entry {
  const char* name;
  void** original;
  void* counted;
};

#define CADRELLE_IMPORT_ENTRY(name) \
  Entry { #name, reinterpret_cast<void**>(&original_##name), reinterpret_cast<void*>(&counted_##name) }

inline const Entry kEntries[] = {
    CADRELLE_IMPORT_ENTRY(FindWindowW),       CADRELLE_IMPORT_ENTRY(FindWindowA),
    CADRELLE_IMPORT_ENTRY(FindWindowExW),     CADRELLE_IMPORT_ENTRY(FindWindowExA),
    CADRELLE_IMPORT_ENTRY(EnumWindows),       CADRELLE_IMPORT_ENTRY(RegOpenKeyExW),
    CADRELLE_IMPORT_ENTRY(RegOpenKeyExA),     CADRELLE_IMPORT_ENTRY(RegQueryValueExW),
    CADRELLE_IMPORT_ENTRY(RegQueryValueExA),  CADRELLE_IMPORT_ENTRY(RegGetValueW),
    CADRELLE_IMPORT_ENTRY(malloc),            CADRELLE_IMPORT_ENTRY(calloc),
    CADRELLE_IMPORT_ENTRY(realloc),           CADRELLE_IMPORT_ENTRY(HeapAlloc),
    CADRELLE_IMPORT_ENTRY(SetWindowsHookExW), CADRELLE_IMPORT_ENTRY(SetWindowsHookExA),
    CADRELLE_IMPORT_ENTRY(UnhookWindowsHookEx), CADRELLE_IMPORT_ENTRY(SetWinEventHook),
    CADRELLE_IMPORT_ENTRY(UnhookWinEvent),    CADRELLE_IMPORT_ENTRY(CreateWindowExW),
    CADRELLE_IMPORT_ENTRY(CreateWindowExA),
};
#undef CADRELLE_IMPORT_ENTRY

}  // namespace import_counter

// Points the module's imports of the counted functions at the stand-ins; the number of import
// slots it changed.
inline int CountImportsOf(HMODULE module) {
  using namespace import_counter;
  auto* base = reinterpret_cast<BYTE*>(module);
  if (!base) return 0;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!directory.VirtualAddress) return 0;
  int patched = 0;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); d->Name; ++d) {
    const DWORD lookup = d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + lookup);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      for (const Entry& entry : kEntries) {
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), entry.name) != 0) continue;
        if (!*entry.original) *entry.original = reinterpret_cast<void*>(slots->u1.Function);
        DWORD old = 0;
        if (!::VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &old)) break;
        slots->u1.Function = reinterpret_cast<decltype(slots->u1.Function)>(entry.counted);
        ::VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), old, &old);
        ++patched;
        break;
      }
    }
  }
  return patched;
}

// From now on the calls of this thread are counted, from zero.
inline void CountCallsOfThisThread() {
  import_counter::watched.store(0);
  for (auto& count : import_counter::counts) count.store(0);
  import_counter::watched.store(::GetCurrentThreadId());
}

inline void StopCounting() { import_counter::watched.store(0); }

inline long CallCount(Counted what) { return import_counter::counts[static_cast<int>(what)].load(); }

}  // namespace cadrelle::testing
