#pragma once
// Win32 timers on one window, handed out by a collection that routes the window's WM_TIMER
// messages back to them. Timer i of a collection has the id IdSeed + i; timers are never
// removed one by one, so ids stay put until Clear. Everything runs on the window's thread.
#include <windows.h>

#include <functional>

#include "support/collections/object_collection.h"

namespace cadrelle {

class TTimer {
 public:
  using TTimerNotify = std::function<void(TTimer& sender)>;

  // Interval 1000 ms, disabled, no callback, id -1 until a collection gives one.
  explicit TTimer(HWND window) noexcept : window_(window) {}
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;
  ~TTimer();

  // Enabled and Interval re-arm the timer when they change; OnTimer always. The timer runs
  // only while enabled, with an interval above 0 and a callback.
  bool Enabled() const noexcept { return enabled_; }
  void SetEnabled(bool enabled);
  unsigned Interval() const noexcept { return interval_; }
  void SetInterval(unsigned interval);
  const TTimerNotify& OnTimer() const noexcept { return onTimer_; }
  void SetOnTimer(TTimerNotify onTimer);
  int TimerId() const noexcept { return timerId_; }
  HWND WindowHandle() const noexcept { return window_; }

 private:
  friend class TTimerCollection;
  void UpdateTimer() noexcept;

  unsigned interval_ = 1000;
  HWND window_;
  TTimerNotify onTimer_;
  bool enabled_ = false;
  int timerId_ = -1;
};

class TTimerCollection {
 public:
  TTimerCollection() = default;
  TTimerCollection(const TTimerCollection&) = delete;
  TTimerCollection& operator=(const TTimerCollection&) = delete;
  ~TTimerCollection();

  HWND WindowHandle() const noexcept { return window_; }
  void SetWindowHandle(HWND window) noexcept { window_ = window; }
  int IdSeed() const noexcept { return idSeed_; }
  void SetIdSeed(int seed) noexcept { idSeed_ = seed; }
  int Count() const noexcept { return timers_.Count(); }

  // A new timer on the window with the id IdSeed + Count, owned by the collection; nullptr
  // without a window. The caller sets Interval, OnTimer and Enabled.
  TTimer* CreateNewTimer();
  // True when the message is the tick of one of these timers, after running its callback.
  bool ProcessMessage(UINT message, WPARAM wParam);
  // Frees every timer (each kills its Win32 timer); a call made while Clear runs does nothing.
  void Clear();

 private:
  TObjectCollection<TTimer> timers_;
  HWND window_ = nullptr;
  int idSeed_ = 0;
  bool clearing_ = false;
};

}  // namespace cadrelle
