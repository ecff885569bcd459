#include "support/os/oleacc_bindings.h"

#include <atomic>
#include <mutex>

namespace cadrelle {
namespace {

enum Fn { kObjectFromWindow, kChildren, kWindowFromObject, kCount };
const char* const kNames[kCount] = {"AccessibleObjectFromWindow", "AccessibleChildren", "WindowFromAccessibleObject"};

std::mutex g_lock;
std::atomic<bool> g_bound{false};
HMODULE g_module = nullptr;
bool g_loadedHere = false;
FARPROC g_functions[kCount] = {};

FARPROC Function(Fn fn) noexcept {
  if (!g_bound.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_bound.load(std::memory_order_relaxed)) {
      g_module = ::GetModuleHandleW(L"oleacc.dll");
      if (!g_module) {
        g_module = ::LoadLibraryW(L"oleacc.dll");
        g_loadedHere = g_module != nullptr;
      }
      for (int i = 0; i < kCount; ++i) g_functions[i] = g_module ? FindExportByName(g_module, kNames[i]) : nullptr;
      g_bound.store(true, std::memory_order_release);
    }
  }
  return g_functions[fn];
}

}  // namespace

HRESULT AccessibleObjectFromWindowDyn(HWND window, DWORD objectId, REFIID iid, void** object) noexcept {
  auto f = As<HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**)>(Function(kObjectFromWindow));
  return f ? f(window, objectId, iid, object) : E_FAIL;
}

HRESULT AccessibleChildrenDyn(IAccessible* container, LONG start, LONG count, VARIANT* children,
                              LONG* obtained) noexcept {
  auto f = As<HRESULT(WINAPI*)(IAccessible*, LONG, LONG, VARIANT*, LONG*)>(Function(kChildren));
  return f ? f(container, start, count, children, obtained) : E_FAIL;
}

HRESULT WindowFromAccessibleObjectDyn(IAccessible* object, HWND* window) noexcept {
  auto f = As<HRESULT(WINAPI*)(IAccessible*, HWND*)>(Function(kWindowFromObject));
  return f ? f(object, window) : E_FAIL;
}

BindingReport OleaccBindingReport() {
  BindingReport report;
  for (int i = 0; i < kCount; ++i) report.push_back({"oleacc", kNames[i], true, Function(static_cast<Fn>(i)) != nullptr});
  return report;
}

void ReleaseOleaccModule() noexcept {
  std::lock_guard<std::mutex> lock(g_lock);
  for (FARPROC& f : g_functions) f = nullptr;
  if (g_loadedHere && g_module) ::FreeLibrary(g_module);
  g_module = nullptr;
  g_loadedHere = false;
  g_bound.store(false, std::memory_order_release);
}

}  // namespace cadrelle
