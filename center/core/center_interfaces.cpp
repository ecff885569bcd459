#include "center/core/center_interfaces.h"

#include <mutex>

namespace cadrelle::center {
namespace {

std::mutex g_lock;
RefPtr<ICCApplication> g_application;

}  // namespace

void PublishCenterApplication(RefPtr<ICCApplication> application) {
  RefPtr<ICCApplication> previous;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    previous = std::move(g_application);
    g_application = std::move(application);
  }
  // The previous one is released outside the lock: its destruction may call back here.
}

RefPtr<ICCApplication> GetCenterApplication() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_application;
}

}  // namespace cadrelle::center
