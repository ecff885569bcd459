#pragma once
// Counts what a loaded library asks of the system on one thread: its import table, its own
// bindings and what it binds later are pointed at counting stand-ins that pass every call on.
// The tests use it to see what a hook procedure costs per message (window searches, registry
// reads, allocations, class-name reads) and what a thread's hook installation does, in a real
// hooked process. A call that goes past the stand-ins would read as none, so a count is only
// taken while nothing of the library leads past them (UncountedImportsOf). The same stand-ins
// tell the benchmarks which hook procedures the library installed and can cut its calls of the
// next hook short.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace cadrelle::testing {

enum class Counted {
  Search,
  RegistryRead,
  Allocation,
  HookInstall,
  HookRemoval,
  WinEventHook,
  WinEventUnhook,
  WindowMade,
  ClassNameRead,
  kCount
};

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
CADRELLE_COUNTED_IMPORT(GetClassNameW, ClassNameRead, int, WINAPI, (HWND w, LPWSTR b, int n), (w, b, n))
CADRELLE_COUNTED_IMPORT(GetClassNameA, ClassNameRead, int, WINAPI, (HWND w, LPSTR b, int n), (w, b, n))
CADRELLE_COUNTED_IMPORT(RealGetWindowClassW, ClassNameRead, UINT, WINAPI, (HWND w, LPWSTR b, UINT n), (w, b, n))
CADRELLE_COUNTED_IMPORT(RealGetWindowClassA, ClassNameRead, UINT, WINAPI, (HWND w, LPSTR b, UINT n), (w, b, n))
CADRELLE_COUNTED_IMPORT(malloc, Allocation, void*, __cdecl, (size_t n), (n))
CADRELLE_COUNTED_IMPORT(calloc, Allocation, void*, __cdecl, (size_t n, size_t s), (n, s))
CADRELLE_COUNTED_IMPORT(realloc, Allocation, void*, __cdecl, (void* p, size_t n), (p, n))
CADRELLE_COUNTED_IMPORT(HeapAlloc, Allocation, LPVOID, WINAPI, (HANDLE h, DWORD f, SIZE_T n), (h, f, n))

// The procedure the library last installed for each kind of hook (WH_MIN to WH_MAX), whichever
// thread installed it: what a benchmark calls to time the library's own work in its hooks.
inline std::atomic<HOOKPROC> installedProcedures[WH_MAX - WH_MIN + 1];

inline void NoteInstall(int kind, HOOKPROC procedure) {
  Note(Counted::HookInstall);
  if (kind >= WH_MIN && kind <= WH_MAX) installedProcedures[kind - WH_MIN].store(procedure);
}

inline decltype(&::SetWindowsHookExW) original_SetWindowsHookExW = nullptr;
inline HHOOK WINAPI counted_SetWindowsHookExW(int kind, HOOKPROC procedure, HINSTANCE module, DWORD thread) {
  NoteInstall(kind, procedure);
  return original_SetWindowsHookExW(kind, procedure, module, thread);
}
inline decltype(&::SetWindowsHookExA) original_SetWindowsHookExA = nullptr;
inline HHOOK WINAPI counted_SetWindowsHookExA(int kind, HOOKPROC procedure, HINSTANCE module, DWORD thread) {
  NoteInstall(kind, procedure);
  return original_SetWindowsHookExA(kind, procedure, module, thread);
}

// The thread on which the library's calls of the next hook end at once (answering 0), so that its
// hook procedures can be called directly without the system's hook chain; 0 for none.
inline std::atomic<DWORD> chainCut{0};

inline decltype(&::CallNextHookEx) original_CallNextHookEx = nullptr;
inline LRESULT WINAPI counted_CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  if (::GetCurrentThreadId() == chainCut.load(std::memory_order_relaxed)) return 0;
  return original_CallNextHookEx(hook, code, wParam, lParam);
}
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
  const char* dll;  // where the loader finds it
  void** original;
  void* counted;
};

#define CADRELLE_IMPORT_ENTRY(name, dll) \
  Entry { #name, dll, reinterpret_cast<void**>(&original_##name), reinterpret_cast<void*>(&counted_##name) }

inline const Entry kEntries[] = {
    CADRELLE_IMPORT_ENTRY(FindWindowW, "user32.dll"),         CADRELLE_IMPORT_ENTRY(FindWindowA, "user32.dll"),
    CADRELLE_IMPORT_ENTRY(FindWindowExW, "user32.dll"),       CADRELLE_IMPORT_ENTRY(FindWindowExA, "user32.dll"),
    CADRELLE_IMPORT_ENTRY(EnumWindows, "user32.dll"),         CADRELLE_IMPORT_ENTRY(RegOpenKeyExW, "advapi32.dll"),
    CADRELLE_IMPORT_ENTRY(RegOpenKeyExA, "advapi32.dll"),     CADRELLE_IMPORT_ENTRY(RegQueryValueExW, "advapi32.dll"),
    CADRELLE_IMPORT_ENTRY(RegQueryValueExA, "advapi32.dll"),  CADRELLE_IMPORT_ENTRY(RegGetValueW, "advapi32.dll"),
    CADRELLE_IMPORT_ENTRY(malloc, "msvcrt.dll"),              CADRELLE_IMPORT_ENTRY(calloc, "msvcrt.dll"),
    CADRELLE_IMPORT_ENTRY(realloc, "msvcrt.dll"),             CADRELLE_IMPORT_ENTRY(HeapAlloc, "kernel32.dll"),
    CADRELLE_IMPORT_ENTRY(SetWindowsHookExW, "user32.dll"),   CADRELLE_IMPORT_ENTRY(SetWindowsHookExA, "user32.dll"),
    CADRELLE_IMPORT_ENTRY(UnhookWindowsHookEx, "user32.dll"), CADRELLE_IMPORT_ENTRY(SetWinEventHook, "user32.dll"),
    CADRELLE_IMPORT_ENTRY(UnhookWinEvent, "user32.dll"),      CADRELLE_IMPORT_ENTRY(CreateWindowExW, "user32.dll"),
    CADRELLE_IMPORT_ENTRY(CreateWindowExA, "user32.dll"),     CADRELLE_IMPORT_ENTRY(CallNextHookEx, "user32.dll"),
    CADRELLE_IMPORT_ENTRY(GetClassNameW, "user32.dll"),       CADRELLE_IMPORT_ENTRY(GetClassNameA, "user32.dll"),
    CADRELLE_IMPORT_ENTRY(RealGetWindowClassW, "user32.dll"), CADRELLE_IMPORT_ENTRY(RealGetWindowClassA, "user32.dll"),
};
#undef CADRELLE_IMPORT_ENTRY

// Where each counted function really is, as the loader and GetProcAddress hand it out: the
// stand-ins call it, and a pointer to it in the library is a binding that escapes the count.
inline void ResolveOriginals() {
  for (const Entry& entry : kEntries) {
    if (*entry.original) continue;
    HMODULE dll = ::GetModuleHandleA(entry.dll);
    if (!dll) dll = ::LoadLibraryA(entry.dll);
    if (dll) *entry.original = reinterpret_cast<void*>(::GetProcAddress(dll, entry.name));
  }
}

inline const Entry* ByName(const char* name) {
  for (const Entry& entry : kEntries)
    if (std::strcmp(name, entry.name) == 0) return &entry;
  return nullptr;
}

inline const Entry* ByAddress(const void* address) {
  if (!address) return nullptr;
  for (const Entry& entry : kEntries)
    if (*entry.original == address) return &entry;
  return nullptr;
}

// What the library binds at run time (a function of an older or newer system, and every
// function of a DLL that it binds on first call: the delay-load helper asks GetProcAddress)
// gets the stand-in too, once the library's GetProcAddress is this one.
inline decltype(&::GetProcAddress) original_GetProcAddress = nullptr;
inline FARPROC WINAPI counted_GetProcAddress(HMODULE module, LPCSTR name) {
  const FARPROC found = original_GetProcAddress(module, name);
  const Entry* entry = IS_INTRESOURCE(name) ? ByAddress(reinterpret_cast<void*>(found)) : ByName(name);
  if (!found || !entry || *entry->original != reinterpret_cast<void*>(found)) return found;
  return reinterpret_cast<FARPROC>(entry->counted);
}

inline bool Write(void** slot, void* value) {
  DWORD old = 0;
  if (!::VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &old)) return false;
  *slot = value;
  ::VirtualProtect(slot, sizeof(*slot), old, &old);
  return true;
}

// Walks every import slot of the module and every pointer of its writable sections (bindings it
// made itself, at its load, or a function bound on first call before the patch); patch writes the
// stand-ins. The names of what counts a counted function but does not lead to its stand-in.
inline std::string Walk(HMODULE module, bool patch, int* patched) {
  ResolveOriginals();
  if (!original_GetProcAddress)
    original_GetProcAddress =
        reinterpret_cast<decltype(&::GetProcAddress)>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "GetProcAddress"));
  std::string missed;
  auto miss = [&](const char* name) {
    const std::string item = std::string(name) + ",";
    if (("," + missed).find("," + item) == std::string::npos) missed += item;
  };
  auto* base = reinterpret_cast<BYTE*>(module);
  if (!base) return "no-module,";
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  void* const redirect = reinterpret_cast<void*>(&counted_GetProcAddress);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       directory.VirtualAddress && d->Name; ++d) {
    const DWORD lookup = d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + lookup);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      void** slot = reinterpret_cast<void**>(&slots->u1.Function);
      const char* name = IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)
                             ? nullptr
                             : reinterpret_cast<const char*>(
                                   reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
      if (name && std::strcmp(name, "GetProcAddress") == 0) {
        if (*slot == redirect) continue;
        if (patch && *slot == reinterpret_cast<void*>(original_GetProcAddress) && Write(slot, redirect)) {
          ++*patched;
          continue;
        }
        miss("GetProcAddress");
        continue;
      }
      const Entry* entry = name ? ByName(name) : ByAddress(*slot);
      if (!entry || *slot == entry->counted) continue;
      // Another DLL's function of the same name (another C runtime's malloc) cannot go through
      // this one's stand-in.
      if (patch && *slot == *entry->original && Write(slot, entry->counted)) {
        ++*patched;
        continue;
      }
      miss(entry->name);
    }
  }
  const auto* section = IMAGE_FIRST_SECTION(nt);
  for (WORD s = 0; s < nt->FileHeader.NumberOfSections; ++s, ++section) {
    if (!(section->Characteristics & IMAGE_SCN_MEM_WRITE)) continue;
    auto** word = reinterpret_cast<void**>(base + section->VirtualAddress);
    void** const end = word + section->Misc.VirtualSize / sizeof(void*);
    for (; word < end; ++word) {
      const Entry* entry = ByAddress(*word);
      if (!entry) continue;
      if (patch && Write(word, entry->counted)) {
        ++*patched;
        continue;
      }
      miss(entry->name);
    }
  }
  return missed.empty() ? missed : missed.substr(0, missed.size() - 1);
}

}  // namespace import_counter

// Points the module's imports of the counted functions and its bindings of them at the
// stand-ins, and its imports of GetProcAddress at one that hands out the stand-ins; the number of
// pointers it changed.
inline int CountImportsOf(HMODULE module) {
  int patched = 0;
  import_counter::Walk(module, true, &patched);
  return patched;
}

// What of the module still leads to a counted function past its stand-in (a comma-separated list
// of names, empty when nothing does): a count taken while it does would miss those calls.
inline std::string UncountedImportsOf(HMODULE module) {
  int patched = 0;
  return import_counter::Walk(module, false, &patched);
}

// Puts the module's imports of the named function back on the function itself, past its
// stand-in (the tests of the check above: a detector that missed an import).
inline int UncountImport(HMODULE module, const char* name) {
  const import_counter::Entry* entry = import_counter::ByName(name);
  auto* base = reinterpret_cast<BYTE*>(module);
  if (!entry || !base) return 0;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  int restored = 0;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       directory.VirtualAddress && d->Name; ++d)
    for (auto* slot = reinterpret_cast<void**>(base + d->FirstThunk); *slot; ++slot)
      if (*slot == entry->counted && import_counter::Write(slot, *entry->original)) ++restored;
  return restored;
}

// From now on the calls of this thread are counted, from zero.
inline void CountCallsOfThisThread() {
  import_counter::watched.store(0);
  for (auto& count : import_counter::counts) count.store(0);
  import_counter::watched.store(::GetCurrentThreadId());
}

inline void StopCounting() { import_counter::watched.store(0); }

inline long CallCount(Counted what) { return import_counter::counts[static_cast<int>(what)].load(); }

// The procedure last installed for a kind of hook through the library's imports (nullptr when
// none was).
inline HOOKPROC InstalledHookProcedure(int kind) {
  return kind >= WH_MIN && kind <= WH_MAX ? import_counter::installedProcedures[kind - WH_MIN].load() : nullptr;
}

// The library's calls of the next hook end at once on this thread while it lives: its hook
// procedures, called directly, do their own work only.
class ChainCutOnThisThread {
 public:
  ChainCutOnThisThread() { import_counter::chainCut.store(::GetCurrentThreadId()); }
  ~ChainCutOnThisThread() { import_counter::chainCut.store(0); }
  ChainCutOnThisThread(const ChainCutOnThisThread&) = delete;
  ChainCutOnThisThread& operator=(const ChainCutOnThisThread&) = delete;
  // What the library's imports of the next hook call lead to meanwhile, for a procedure of the
  // caller's own that is to pay the same.
  static LRESULT WINAPI CallNext(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    return import_counter::counted_CallNextHookEx(hook, code, wParam, lParam);
  }
};

}  // namespace cadrelle::testing
