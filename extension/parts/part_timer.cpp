#include "extension/parts/part_timer.h"

namespace cadrelle::hook {

bool TPartTimer::Start(const RefPtr<IWindowHandler>& handler, unsigned interval, std::function<void()> onTick) {
  if (!timer_) {
    if (!handler) return false;
    timer_ = handler->CreateNewTimer();
    if (!timer_) return false;
    link_ = MakeRef<Link>();
    timer_->SetOnTimer([link = link_](TTimer&) {
      // A copy: the tick may release the timer.
      if (std::function<void()> tick = link->onTick) tick();
    });
  }
  link_->onTick = std::move(onTick);
  timer_->SetEnabled(false);
  timer_->SetInterval(interval);
  timer_->SetEnabled(true);
  return true;
}

void TPartTimer::Stop() noexcept {
  if (timer_) timer_->SetEnabled(false);
}

void TPartTimer::Release() noexcept {
  if (link_) link_->onTick = nullptr;
  link_.reset();
  timer_ = nullptr;
}

}  // namespace cadrelle::hook
