#include "support/gdiplus/gdiplus_api.h"

#include <atomic>
#include <mutex>

namespace cadrelle::gdiplus {
namespace {

struct StartupInput {
  UINT32 GdiplusVersion;
  void* DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};
using StartupFn = Status(WINAPI*)(ULONG_PTR*, const StartupInput*, void*);
using ShutdownFn = void(WINAPI*)(ULONG_PTR);

const char* const kNames[] = {
#define CADRELLE_GDIPLUS_NAME(name, params) #name,
    CADRELLE_GDIPLUS_FLAT_FUNCTIONS(CADRELLE_GDIPLUS_NAME)
#undef CADRELLE_GDIPLUS_NAME
};
constexpr std::size_t kCount = sizeof(kNames) / sizeof(kNames[0]);
static_assert(sizeof(GdiplusFlatApi) == kCount * sizeof(FARPROC), "one pointer per flat function");

// Binding and start-up state; the table is read without the lock once bound is set.
std::mutex g_lock;
std::atomic<bool> g_bound{false};
HMODULE g_module = nullptr;
GdiplusFlatApi g_api;
StartupFn g_startup = nullptr;
ShutdownFn g_shutdown = nullptr;
int g_sessions = 0;
ULONG_PTR g_token = 0;
bool g_started = false;

FARPROC* Slots() noexcept { return reinterpret_cast<FARPROC*>(&g_api); }

void BindLocked() noexcept {
  if (g_bound.load(std::memory_order_relaxed)) return;
  g_module = ::LoadLibraryW(L"gdiplus.dll");
  if (g_module) {
    for (std::size_t i = 0; i < kCount; ++i) Slots()[i] = FindExportByName(g_module, kNames[i]);
    g_startup = As<StartupFn>(FindExportByName(g_module, "GdiplusStartup"));
    g_shutdown = As<ShutdownFn>(FindExportByName(g_module, "GdiplusShutdown"));
  }
  g_bound.store(true, std::memory_order_release);
}

}  // namespace

const GdiplusFlatApi& GdiplusApi() noexcept {
  if (!g_bound.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(g_lock);
    BindLocked();
  }
  return g_api;
}

GdiplusFlatApi& GdiplusApiForTests() noexcept {
  GdiplusApi();
  return g_api;
}

BindingReport GdiplusBindingReport() {
  GdiplusApi();
  BindingReport report;
  report.reserve(kCount);
  for (std::size_t i = 0; i < kCount; ++i) report.push_back({"gdiplus", kNames[i], true, Slots()[i] != nullptr});
  return report;
}

void UnbindGdiplus() noexcept {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_started || !g_bound.load(std::memory_order_relaxed)) return;
  g_api = GdiplusFlatApi{};
  g_startup = nullptr;
  g_shutdown = nullptr;
  if (g_module) ::FreeLibrary(g_module);
  g_module = nullptr;
  g_bound.store(false, std::memory_order_release);
}

GdiplusSession::GdiplusSession() noexcept {
  std::lock_guard<std::mutex> lock(g_lock);
  BindLocked();
  if (!g_started && g_startup) {
    const StartupInput input{1, nullptr, FALSE, FALSE};
    g_started = g_startup(&g_token, &input, nullptr) == Ok;
  }
  ok_ = g_started;
  if (ok_) ++g_sessions;
}

GdiplusSession::~GdiplusSession() {
  if (!ok_) return;
  std::lock_guard<std::mutex> lock(g_lock);
  if (--g_sessions == 0 && g_started) {
    if (g_shutdown) g_shutdown(g_token);
    g_started = false;
    g_token = 0;
  }
}

bool GdiplusStarted() noexcept {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_started;
}

}  // namespace cadrelle::gdiplus
