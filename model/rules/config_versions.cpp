#include "model/rules/config_versions.h"

#if defined(CADRELLE_MODEL_CENTER)
#include <mutex>

namespace cadrelle {
namespace {

std::mutex g_lock;
RefPtr<ICCConfigVersions> g_versions;

}  // namespace

void PublishConfigVersions(RefPtr<ICCConfigVersions> versions) {
  RefPtr<ICCConfigVersions> previous;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    previous = std::move(g_versions);
    g_versions = std::move(versions);
  }
  // The previous list goes outside the lock: its release may run other code.
}

RefPtr<ICCConfigVersions> PublishedConfigVersions() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_versions;
}

}  // namespace cadrelle
#endif
