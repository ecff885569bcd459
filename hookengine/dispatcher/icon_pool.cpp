#include "hookengine/dispatcher/icon_pool.h"

#include <atomic>

namespace cadrelle::hook {
namespace {

std::atomic<RefPtr<IIconPoolControl> (*)()> g_create{nullptr};
std::atomic<void (*)(const IIconPoolControl*)> g_withdraw{nullptr};

}  // namespace

void SetIconPoolFactory(const IconPoolFactory& factory) noexcept {
  g_create = factory.create;
  g_withdraw = factory.withdraw;
}

RefPtr<IIconPoolControl> CreateIconPool() {
  const auto create = g_create.load();
  return create ? create() : RefPtr<IIconPoolControl>();
}

void WithdrawIconPool(const IIconPoolControl* pool) noexcept {
  if (const auto withdraw = g_withdraw.load(); withdraw && pool) withdraw(pool);
}

}  // namespace cadrelle::hook
