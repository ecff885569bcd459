#pragma once
// One handler per event, as the widgets' users set them (OnResize, OnClick, ...), with a guard
// that mutes the event for a scope: code that changes a widget on behalf of its owner mutes the
// owner's handler so that the change is not written back.
#include <functional>
#include <utility>

namespace cadrelle::widgets {

template <typename... Args>
class EventSlot {
 public:
  using Handler = std::function<void(Args...)>;

  void Set(Handler handler) { handler_ = std::move(handler); }
  void Clear() noexcept { handler_ = nullptr; }
  bool IsSet() const noexcept { return static_cast<bool>(handler_); }
  bool Muted() const noexcept { return muted_ > 0; }

  void operator()(Args... args) const {
    if (handler_ && muted_ == 0) handler_(std::forward<Args>(args)...);
  }

  class Mute {
   public:
    explicit Mute(EventSlot& slot) noexcept : slot_(slot) { ++slot_.muted_; }
    Mute(const Mute&) = delete;
    Mute& operator=(const Mute&) = delete;
    ~Mute() { --slot_.muted_; }

   private:
    EventSlot& slot_;
  };

 private:
  Handler handler_;
  int muted_ = 0;
};

}  // namespace cadrelle::widgets
