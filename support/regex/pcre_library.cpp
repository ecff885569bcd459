#include "support/regex/pcre_library.h"

#include <atomic>
#include <new>

#include "support/os/library_module.h"

namespace cadrelle {
namespace {

// The lock outlives every other object of the process on purpose: destructors of compiled
// patterns in other units may still take it while static objects are torn down.
CRITICAL_SECTION& Lock() noexcept {
  static CRITICAL_SECTION* section = [] {
    alignas(CRITICAL_SECTION) static unsigned char storage[sizeof(CRITICAL_SECTION)];
    auto* cs = new (storage) CRITICAL_SECTION;
    ::InitializeCriticalSection(cs);
    return cs;
  }();
  return *section;
}

struct LoaderState {
  std::wstring folder;
  std::wstring loadedPath;
  PcreFolderProvider provider = nullptr;
  HMODULE module = nullptr;
  // Written under the lock only; read without it by PcreLibraryGeneration, which every match
  // asks (a holder of the lock sees the value no unload can change meanwhile).
  std::atomic<std::uint32_t> generation{1};
};

LoaderState& State() {
  static LoaderState* state = [] {
    alignas(LoaderState) static unsigned char storage[sizeof(LoaderState)];
    return new (storage) LoaderState;
  }();
  return *state;
}

enum Slot { kCompile, kStudy, kExec, kDfaExec, kFullInfo, kMakeTables, kSetLocale, kFreeEx, kSlots };
std::atomic<void*> g_slots[kSlots];

template <typename F>
F Bound(Slot slot, const char* name) noexcept {
  void* address = g_slots[slot].load(std::memory_order_acquire);
  if (!address) {
    if (!BindPcreFunction(name, &address)) return nullptr;
    g_slots[slot].store(address, std::memory_order_release);
  }
  return reinterpret_cast<F>(address);
}

bool IsAbsoluteFolder(const std::wstring& folder) {
  if (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/'))
    return true;
  return folder.size() >= 3 && folder[0] == L'\\' && folder[1] == L'\\';
}

// The folder of the main executable, but only when this code lives in it: inside a DLL the
// host is a foreign program whose folder is not ours to load from.
std::wstring OwnExecutableFolder() {
  const HMODULE self = LibraryModule();
  if (!self || self != ::GetModuleHandleW(nullptr)) return {};
  wchar_t path[MAX_PATH + 1];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return {};
  std::wstring full(path, n);
  const auto cut = full.find_last_of(L"\\:");
  return cut == std::wstring::npos ? std::wstring() : full.substr(0, cut + 1);
}

std::wstring ChooseFolder(LoaderState& state) {
  if (!state.folder.empty()) return state.folder;
  if (state.provider) {
    std::wstring provided;
    try {
      provided = state.provider();
    } catch (...) {
      provided.clear();
    }
    // A published folder is text from another process: stop at its terminator.
    provided = provided.substr(0, provided.find(L'\0'));
    if (!provided.empty()) return provided;
  }
  return OwnExecutableFolder();
}

}  // namespace

const wchar_t* PcreLibraryFileName() noexcept {
#if CADRELLE_BITS == 64
  return L"pcre64.dll";
#else
  return L"pcre32.dll";
#endif
}

void SetPcreLibraryFolder(const std::wstring& folder) {
  PcreLockScope lock;
  State().folder = folder.substr(0, folder.find(L'\0'));
}

void SetPcreLibraryFolderProvider(PcreFolderProvider provider) noexcept {
  PcreLockScope lock;
  State().provider = provider;
}

namespace {

HMODULE LoadPcreLibraryLocked() noexcept {
  LoaderState& state = State();
  if (state.module) return state.module;
  try {
    std::wstring folder = ChooseFolder(state);
    if (folder.empty() || !IsAbsoluteFolder(folder)) return nullptr;
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    std::wstring path = folder + PcreLibraryFileName();
    if (path.size() >= 32767) return nullptr;
    // Full path plus altered search path: the library's own imports resolve from its folder
    // and the system, never from the host's folder or the current directory.
    state.module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (state.module) state.loadedPath = std::move(path);
  } catch (...) {
    state.module = nullptr;
  }
  return state.module;
}

}  // namespace

HMODULE LoadPcreLibrary() noexcept {
  PcreLockScope lock;
  return LoadPcreLibraryLocked();
}

bool PcreAvailableWhileLocked(std::uint32_t& generation) noexcept {
  generation = State().generation.load(std::memory_order_relaxed);
  return LoadPcreLibraryLocked() != nullptr;
}

void UnloadPcreLibrary() noexcept {
  PcreLockScope lock;
  LoaderState& state = State();
  if (!state.module) return;
  for (auto& slot : g_slots) slot.store(nullptr, std::memory_order_release);
  ::FreeLibrary(state.module);
  state.module = nullptr;
  state.loadedPath.clear();
  state.folder.clear();
  ++state.generation;
}

void LockPcre() noexcept { ::EnterCriticalSection(&Lock()); }
void UnlockPcre() noexcept { ::LeaveCriticalSection(&Lock()); }

bool HasPcreLibraryFolder() noexcept {
  PcreLockScope lock;
  return !State().folder.empty();
}

bool IsPcreAvailable() noexcept { return LoadPcreLibrary() != nullptr; }

bool BindPcreFunction(const char* exportName, void** slot) noexcept {
  if (!slot) return false;
  if (*slot) return true;
  HMODULE module = LoadPcreLibrary();
  if (!module) return false;
  *slot = reinterpret_cast<void*>(::GetProcAddress(module, exportName));
  return *slot != nullptr;
}

std::wstring PcreLibraryPath() {
  PcreLockScope lock;
  return State().loadedPath;
}

std::uint32_t PcreLibraryGeneration() noexcept {
  return State().generation.load(std::memory_order_acquire);
}

TPcreH PcreCompile(const char* pattern, int options, const char** errorText, int* errorOffset,
                   TPcre_tableH tables) noexcept {
  using Fn = TPcreH (*)(const char*, int, const char**, int*, const unsigned char*);
  auto fn = Bound<Fn>(kCompile, "pcre_compile");
  return fn ? fn(pattern, options, errorText, errorOffset, tables) : nullptr;
}

TPcre_extraH PcreStudy(TPcreH code, int options, const char** errorText) noexcept {
  using Fn = TPcre_extraH (*)(TPcreH, int, const char**);
  auto fn = Bound<Fn>(kStudy, "pcre_study");
  return fn ? fn(code, options, errorText) : nullptr;
}

int PcreExec(TPcreH code, const pcre_extra* extra, const char* subject, int length,
             int startOffset, int options, int* offsets, int offsetCount) noexcept {
  using Fn = int (*)(TPcreH, const pcre_extra*, const char*, int, int, int, int*, int);
  auto fn = Bound<Fn>(kExec, "pcre_exec");
  return fn ? fn(code, extra, subject, length, startOffset, options, offsets, offsetCount) : -1;
}

int PcreDfaExec(TPcreH code, const pcre_extra* extra, const char* subject, int length,
                int startOffset, int options, int* offsets, int offsetCount, int* workspace,
                int workspaceCount) noexcept {
  using Fn =
      int (*)(TPcreH, const pcre_extra*, const char*, int, int, int, int*, int, int*, int);
  auto fn = Bound<Fn>(kDfaExec, "pcre_dfa_exec");
  return fn ? fn(code, extra, subject, length, startOffset, options, offsets, offsetCount,
                 workspace, workspaceCount)
            : -1;
}

int PcreFullInfo(TPcreH code, const pcre_extra* extra, int what, void* where) noexcept {
  using Fn = int (*)(TPcreH, const pcre_extra*, int, void*);
  auto fn = Bound<Fn>(kFullInfo, "pcre_fullinfo");
  return fn ? fn(code, extra, what, where) : -1;
}

TPcre_tableH PcreMakeTables() noexcept {
  using Fn = TPcre_tableH (*)();
  auto fn = Bound<Fn>(kMakeTables, "pcre_maketables");
  return fn ? fn() : nullptr;
}

const char* PcreSetLocale(int category, const char* locale) noexcept {
  using Fn = const char* (*)(int, const char*);
  auto fn = Bound<Fn>(kSetLocale, "pcre_setlocale");
  return fn ? fn(category, locale) : nullptr;
}

void PcreFreeEx(const void* memory) noexcept {
  using Fn = void (*)(void*);
  auto fn = Bound<Fn>(kFreeEx, "pcre_free_ex");
  if (fn) fn(const_cast<void*>(memory));
}

int PcreMatchFrameSize() noexcept {
  // pcre_exec answers this query with the negated size of one match() frame.
  const int answer = PcreExec(nullptr, nullptr, nullptr, -999, -999, 0, nullptr, 0);
  return answer < 0 && answer != -1 ? -answer : 0;
}

}  // namespace cadrelle
