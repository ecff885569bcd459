#include "support/windows/picked_windows.h"

#include <atomic>
#include <climits>
#include <utility>
#include <vector>

namespace cadrelle {

namespace {

struct Entry {
  PickedWindowToken token;
  const TWindowInfo* info;
};

// Usually empty or one entry: a publication lasts one param change.
thread_local std::vector<Entry> t_published;

std::atomic<std::uint32_t> g_published{0};

// 1 to INT32_MAX: wraps only after two billion picks, and 0 stays "no window".
PickedWindowToken NextToken() noexcept {
  const std::uint32_t n = g_published.fetch_add(1, std::memory_order_relaxed);
  return static_cast<PickedWindowToken>(n % static_cast<std::uint32_t>(INT32_MAX)) + 1;
}

}  // namespace

PublishedWindow::PublishedWindow(TWindowInfo info) : info_(std::move(info)), token_(NextToken()) {
  t_published.push_back({token_, &info_});
}

PublishedWindow::~PublishedWindow() {
  for (auto it = t_published.begin(); it != t_published.end(); ++it)
    if (it->token == token_) {
      t_published.erase(it);
      return;
    }
}

const TWindowInfo* ResolvePickedWindow(PickedWindowToken token) noexcept {
  if (token <= 0) return nullptr;
  for (const Entry& entry : t_published)
    if (entry.token == token) return entry.info;
  return nullptr;
}

}  // namespace cadrelle
