#pragma once
// A timer of the window's services for one part (an action or a trigger). The services own
// the timer and free it when they leave the window; the part only forgets it (Release, at its
// DetachWindow), after which a tick still under way reaches nobody.
#include <functional>

#include "hookengine/framework/part_kinds.h"
#include "support/timers/window_timers.h"

namespace cadrelle::hook {

class TPartTimer {
 public:
  TPartTimer() = default;
  TPartTimer(const TPartTimer&) = delete;
  TPartTimer& operator=(const TPartTimer&) = delete;
  ~TPartTimer() { Release(); }

  // (Re)starts the timer with the interval; it is made through the services on first use.
  // False when the services have no timers to give.
  bool Start(const RefPtr<IWindowHandler>& handler, unsigned interval, std::function<void()> onTick);
  void Stop() noexcept;
  bool Running() const noexcept { return timer_ && timer_->Enabled(); }
  void Release() noexcept;

 private:
  struct Link : RefCounted<IUnknownLike> {
    std::function<void()> onTick;
  };
  TTimer* timer_ = nullptr;
  RefPtr<Link> link_;
};

}  // namespace cadrelle::hook
