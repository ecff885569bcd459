#include "foundation/display/display_config_diagnostics.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "foundation/display/display_system.h"
#include "support/os/dynamic_export.h"

namespace cadrelle {
namespace {

using WerRegisterFn = HRESULT(WINAPI*)(PVOID, DWORD);
using WerUnregisterFn = HRESULT(WINAPI*)(PVOID);

struct WerFunctions {
  WerRegisterFn registerBlock = nullptr;
  WerUnregisterFn unregisterBlock = nullptr;
};

const WerFunctions& Wer() {
  static const WerFunctions functions = [] {
    WerFunctions f;
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    f.registerBlock = As<WerRegisterFn>(FindExportByName(kernel, "WerRegisterMemoryBlock"));
    f.unregisterBlock = As<WerUnregisterFn>(FindExportByName(kernel, "WerUnregisterMemoryBlock"));
    if (!f.registerBlock || !f.unregisterBlock) f = WerFunctions{};
    return f;
  }();
  return functions;
}

// Committed pages, released when the owner goes.
class CommittedMemory {
 public:
  explicit CommittedMemory(std::size_t size)
      : size_(std::max<std::size_t>(size, 1)),
        address_(::VirtualAlloc(nullptr, size_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)),
        error_(::GetLastError()) {}
  ~CommittedMemory() {
    if (address_) ::VirtualFree(address_, 0, MEM_RELEASE);
  }
  CommittedMemory(const CommittedMemory&) = delete;
  CommittedMemory& operator=(const CommittedMemory&) = delete;
  void* get() const noexcept { return address_; }
  std::size_t size() const noexcept { return size_; }
  DWORD error() const noexcept { return error_; }

 private:
  std::size_t size_;
  void* address_;
  DWORD error_;
};

#pragma pack(push, 4)
struct ReportHeader {
  char name[24];
  std::int32_t pathCount;
  std::uint64_t pathAddress;
  std::uint32_t pathError;
  std::int32_t modeCount;
  std::uint64_t modeAddress;
  std::uint32_t modeError;
};
#pragma pack(pop)
static_assert(sizeof(ReportHeader) == 56);

struct Marker {
  char text[8];
};
constexpr Marker MakeMarker(const char* text) {
  Marker m{};
  for (int i = 0; i < 8 && text[i]; ++i) m.text[i] = text[i];
  return m;
}

constexpr std::size_t kReportedPaths = 64;
constexpr std::size_t kReportedModes = 16;

struct StackRecord {
  Marker start;
  std::int32_t pathCount, pathBytes, modeCount, modeBytes;
  Marker pathsMarker;
  DISPLAYCONFIG_PATH_INFO paths[kReportedPaths];
  Marker modesMarker;
  DISPLAYCONFIG_MODE_INFO modes[kReportedModes];
  Marker end;
};

// The thread whose raised exceptions are remembered (0: none), and the last record.
std::atomic<DWORD> g_armedThread{0};
std::atomic<bool> g_remembered{false};
EXCEPTION_RECORD g_lastRecord;

LONG CALLBACK RememberRaisedException(EXCEPTION_POINTERS* pointers) {
  if (g_armedThread.load(std::memory_order_acquire) == ::GetCurrentThreadId() && pointers &&
      pointers->ExceptionRecord) {
    g_lastRecord = *pointers->ExceptionRecord;
    g_lastRecord.ExceptionRecord = nullptr;  // the chain lives on the raising stack
    g_remembered.store(true, std::memory_order_release);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

struct DisplayConfigReportBlocks::Blocks {
  CommittedMemory header{sizeof(ReportHeader)};
  CommittedMemory paths;
  CommittedMemory modes;
  bool registered = false;

  Blocks(const TDisplayConfigPaths& p, const TDisplayConfigModes& m)
      : paths(p.size() * sizeof(DISPLAYCONFIG_PATH_INFO)), modes(m.size() * sizeof(DISPLAYCONFIG_MODE_INFO)) {
    if (paths.get() && !p.empty()) std::memcpy(paths.get(), p.data(), p.size() * sizeof(p[0]));
    if (modes.get() && !m.empty()) std::memcpy(modes.get(), m.data(), m.size() * sizeof(m[0]));
    if (auto* h = static_cast<ReportHeader*>(header.get())) {
      std::strncpy(h->name, "DisplayConfigData_CCD", sizeof(h->name));
      h->pathCount = static_cast<std::int32_t>(p.size());
      h->pathAddress = reinterpret_cast<std::uintptr_t>(paths.get());
      h->pathError = paths.error();
      h->modeCount = static_cast<std::int32_t>(m.size());
      h->modeAddress = reinterpret_cast<std::uintptr_t>(modes.get());
      h->modeError = modes.error();
    }
    const WerFunctions& wer = Wer();
    if (!wer.registerBlock) return;
    registered = true;
    for (const CommittedMemory* block : {&header, &paths, &modes})
      if (block->get()) wer.registerBlock(block->get(), static_cast<DWORD>(block->size()));
  }
  ~Blocks() {
    if (!registered) return;
    for (const CommittedMemory* block : {&header, &paths, &modes})
      if (block->get()) Wer().unregisterBlock(block->get());
  }
};

DisplayConfigReportBlocks::DisplayConfigReportBlocks(const TDisplayConfigPaths& paths,
                                                     const TDisplayConfigModes& modes)
    : blocks_(std::make_unique<Blocks>(paths, modes)) {}

DisplayConfigReportBlocks::~DisplayConfigReportBlocks() = default;

RaisedExceptionMemory::RaisedExceptionMemory() {
  static std::once_flag installed;
  std::call_once(installed, [] { ::AddVectoredExceptionHandler(1, &RememberRaisedException); });
  g_remembered.store(false, std::memory_order_release);
  g_armedThread.store(::GetCurrentThreadId(), std::memory_order_release);
}

RaisedExceptionMemory::~RaisedExceptionMemory() {
  g_armedThread.store(0, std::memory_order_release);
  g_remembered.store(false, std::memory_order_release);
}

bool RaisedExceptionMemory::Last(EXCEPTION_RECORD& record) const {
  if (!g_remembered.load(std::memory_order_acquire)) return false;
  record = g_lastRecord;
  return true;
}

void ReportDisplayConfigFault(DisplaySystem& system, const TDisplayConfigPaths& paths,
                              const TDisplayConfigModes& modes,
                              const RaisedExceptionMemory& memory) {
  // On this stack, so that a report of the stack carries it.
  StackRecord record{};
  record.start = MakeMarker("StackCCD");
  record.pathCount = static_cast<std::int32_t>(paths.size());
  record.pathBytes = static_cast<std::int32_t>(paths.size() * sizeof(DISPLAYCONFIG_PATH_INFO));
  record.modeCount = static_cast<std::int32_t>(modes.size());
  record.modeBytes = static_cast<std::int32_t>(modes.size() * sizeof(DISPLAYCONFIG_MODE_INFO));
  record.pathsMarker = MakeMarker("Paths");
  std::copy_n(paths.begin(), std::min(paths.size(), kReportedPaths), record.paths);
  record.modesMarker = MakeMarker("Modes");
  std::copy_n(modes.begin(), std::min(modes.size(), kReportedModes), record.modes);
  record.end = MakeMarker("End");
  // Nothing reads the record here; the compiler must still keep it on the stack.
  asm volatile("" : : "g"(&record) : "memory");

  EXCEPTION_RECORD exception{};
  if (!memory.Last(exception)) {
    exception.ExceptionCode = kDisplayConfigFaultCode;
    exception.ExceptionAddress = reinterpret_cast<void*>(&ReportDisplayConfigFault);
    exception.NumberParameters = 1;
    exception.ExceptionInformation[0] = reinterpret_cast<ULONG_PTR>(&record);
  }
  CONTEXT context{};
  ::RtlCaptureContext(&context);
  EXCEPTION_POINTERS pointers{&exception, &context};
  system.ReportFault(&pointers);
}

}  // namespace cadrelle
