#include "hookengine/dispatcher/process_hook.h"

#include <atomic>
#include <utility>

#include "support/objects/process_current.h"

namespace cadrelle::hook {
namespace {

ProcessCurrentRef<IProcessHook> g_hook;
std::atomic<bool> g_published{false};
std::atomic<int> g_extenders{0};

}  // namespace

void PublishProcessHook(RefPtr<IProcessHook> hook) {
  const bool present = static_cast<bool>(hook);
  g_hook.Set(std::move(hook));
  g_published.store(present, std::memory_order_release);
}

RefPtr<IProcessHook> WithdrawProcessHook() {
  g_published.store(false, std::memory_order_release);
  return g_hook.Exchange(nullptr);
}

RefPtr<IProcessHook> CurrentProcessHook() {
  if (!g_published.load(std::memory_order_acquire)) return nullptr;
  return g_hook.Get();
}

bool ProcessHookPublished() noexcept { return g_published.load(std::memory_order_acquire); }

void SetWindowExtenderCount(int count) noexcept { g_extenders.store(count, std::memory_order_release); }
bool AnyWindowExtenders() noexcept { return g_extenders.load(std::memory_order_acquire) > 0; }

}  // namespace cadrelle::hook
