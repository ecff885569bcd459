#include "support/timers/window_timers.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace cadrelle {

TTimer::~TTimer() {
  onTimer_ = nullptr;
  enabled_ = false;
  UpdateTimer();
}

void TTimer::UpdateTimer() noexcept {
  const UINT_PTR id = static_cast<UINT_PTR>(static_cast<unsigned>(timerId_));
  if (timerId_ != -1) ::KillTimer(window_, id);
  if (interval_ > 0 && enabled_ && onTimer_) ::SetTimer(window_, id, interval_, nullptr);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned interval) {
  if (interval == interval_) return;
  interval_ = interval;
  UpdateTimer();
}

void TTimer::SetOnTimer(TTimerNotify onTimer) {
  onTimer_ = std::move(onTimer);
  UpdateTimer();
}

TTimerCollection::~TTimerCollection() {
  window_ = nullptr;
  Clear();
}

TTimer* TTimerCollection::CreateNewTimer() {
  if (!window_) return nullptr;
  auto timer = std::make_unique<TTimer>(window_);
  timer->timerId_ = idSeed_ + timers_.Count();
  TTimer* added = timers_.Add(std::move(timer), true);
  return timer ? nullptr : added;  // a refused timer stays in (and dies with) the local pointer
}

bool TTimerCollection::ProcessMessage(UINT message, WPARAM wParam) {
  if (message != WM_TIMER || !window_ || clearing_) return false;
  const long long index = static_cast<long long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam))) -
                          static_cast<long long>(idSeed_);
  if (index < 0 || index >= timers_.Count()) return false;
  TTimer* timer = timers_.GetItemsI(static_cast<int>(index));
  if (!timer) return false;
  // A copy: the callback may free its own timer (Clear) while it runs.
  if (TTimer::TTimerNotify callback = timer->onTimer_) callback(*timer);
  return true;
}

void TTimerCollection::Clear() {
  if (clearing_) return;
  clearing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{clearing_};
  timers_.Clear();
}

}  // namespace cadrelle
