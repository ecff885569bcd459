#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "support/tests/helpers/pump.h"
#include "support/timers/window_timers.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

// A hidden window of the test thread whose WM_TIMER messages go through a timer collection,
// as the window extender's service window does.
class TimerWindow {
  win::Window window_;  // first in, last out: the timers go before their window

 public:
  TimerWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &TimerWindow::Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CadrelleTimerTestWindow";
    ::RegisterClassW(&wc);
    window_.reset(::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    wc.hInstance, nullptr));
    ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  HWND get() const noexcept { return window_.get(); }
  TTimerCollection timers;
  int unhandledTicks = 0;

  // Whether a Win32 timer with this id exists on the window (it is gone afterwards).
  bool TakeTimer(int id) const { return ::KillTimer(window_.get(), static_cast<UINT_PTR>(id)) != FALSE; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TimerWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && msg == WM_TIMER) {
      if (!self->timers.ProcessMessage(msg, wParam)) ++self->unhandledTicks;
      return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
};

TEST(WindowTimers, IdsFromTheSeedAndRouting) {
  TTimerCollection none;
  EXPECT_EQ(none.CreateNewTimer(), nullptr);

  TimerWindow w;
  w.timers.SetWindowHandle(w.get());
  w.timers.SetIdSeed(100);
  std::vector<int> fired;
  TTimer* first = w.timers.CreateNewTimer();
  TTimer* silent = w.timers.CreateNewTimer();
  TTimer* third = w.timers.CreateNewTimer();
  ASSERT_TRUE(first && silent && third);
  EXPECT_EQ(first->TimerId(), 100);
  EXPECT_EQ(silent->TimerId(), 101);
  EXPECT_EQ(third->TimerId(), 102);
  EXPECT_EQ(first->Interval(), 1000u);
  EXPECT_FALSE(first->Enabled());
  first->SetOnTimer([&](TTimer& t) { fired.push_back(t.TimerId()); });
  third->SetOnTimer([&](TTimer& t) { fired.push_back(t.TimerId()); });

  struct Case {
    UINT message;
    WPARAM id;
    bool handled;
  };
  const Case cases[] = {{WM_TIMER, 99, false},  {WM_TIMER, 100, true},      {WM_TIMER, 101, true},
                        {WM_TIMER, 102, true},  {WM_TIMER, 103, false},     {WM_TIMER, static_cast<WPARAM>(0x1'0000'0066ull), true},
                        {WM_PAINT, 100, false}, {WM_TIMER, WPARAM(-1), false}};
  for (const Case& c : cases)
    EXPECT_EQ(w.timers.ProcessMessage(c.message, c.id), c.handled) << c.message << " " << c.id;
  // The id is the low 32 bits of wParam; the timer without callback handles its tick silently.
  EXPECT_EQ(fired, (std::vector<int>{100, 102, 102}));

  // A real tick reaches the right callback through the window.
  fired.clear();
  third->SetInterval(1);
  third->SetEnabled(true);
  ASSERT_TRUE(testing::PumpUntil([&] { return !fired.empty(); }));
  third->SetEnabled(false);
  EXPECT_EQ(fired.front(), 102);
  EXPECT_EQ(w.unhandledTicks, 0);
}

TEST(WindowTimers, ArmedOnlyWhenEnabledWithCallbackAndInterval) {
  TimerWindow w;
  w.timers.SetWindowHandle(w.get());
  w.timers.SetIdSeed(7);
  TTimer* t = w.timers.CreateNewTimer();
  int ticks = 0;

  t->SetInterval(60000);
  t->SetEnabled(true);
  EXPECT_FALSE(w.TakeTimer(7)) << "no callback: never armed";
  t->SetOnTimer([&](TTimer&) { ++ticks; });
  EXPECT_TRUE(w.TakeTimer(7)) << "the callback arms an enabled timer";

  t->SetInterval(60000);
  EXPECT_FALSE(w.TakeTimer(7)) << "the same interval does not re-arm";
  t->SetInterval(1);  // re-armed at once, with the new interval
  ASSERT_TRUE(testing::PumpUntil([&] { return ticks > 0; }));

  t->SetEnabled(false);
  EXPECT_FALSE(w.TakeTimer(7));
  t->SetEnabled(true);
  t->SetInterval(0);
  EXPECT_FALSE(w.TakeTimer(7)) << "interval 0 disarms";
  t->SetInterval(60000);
  EXPECT_TRUE(w.TakeTimer(7));
  t->SetOnTimer(nullptr);
  EXPECT_FALSE(w.TakeTimer(7));

  t->SetOnTimer([&](TTimer&) { ++ticks; });
  w.timers.Clear();  // kills the timers it frees
  EXPECT_EQ(w.timers.Count(), 0);
  EXPECT_FALSE(w.TakeTimer(7));
  EXPECT_EQ(w.timers.CreateNewTimer()->TimerId(), 7) << "ids start at the seed again";
}

// Runs a function when the callback holding it is dropped (its timer is freed).
struct OnRelease {
  std::function<void()> run;
  ~OnRelease() {
    if (run) run();
  }
};

TEST(WindowTimers, ClearFromCallbacks) {
  TimerWindow w;
  w.timers.SetWindowHandle(w.get());
  TTimer* a = w.timers.CreateNewTimer();
  TTimer* b = w.timers.CreateNewTimer();
  bool nestedHandled = true;
  int released = 0;
  auto guard = std::make_shared<OnRelease>();
  guard->run = [&] {
    ++released;
    w.timers.Clear();  // while Clear runs: nothing
    nestedHandled = w.timers.ProcessMessage(WM_TIMER, 1);
  };
  a->SetOnTimer([guard](TTimer&) {});
  guard.reset();
  b->SetOnTimer([](TTimer&) {});
  w.timers.Clear();
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(nestedHandled) << "no ticks are handled while clearing";
  EXPECT_EQ(w.timers.Count(), 0);

  // A callback may clear the collection that is running it.
  TTimer* c = w.timers.CreateNewTimer();
  int calls = 0;
  c->SetOnTimer([&](TTimer&) {
    ++calls;
    w.timers.Clear();
  });
  EXPECT_TRUE(w.timers.ProcessMessage(WM_TIMER, 0));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w.timers.Count(), 0);
  EXPECT_FALSE(w.timers.ProcessMessage(WM_TIMER, 0));

  // The collection's end kills what is armed.
  {
    TTimerCollection scoped;
    scoped.SetWindowHandle(w.get());
    scoped.SetIdSeed(40);
    TTimer* t = scoped.CreateNewTimer();
    t->SetOnTimer([](TTimer&) {});
    t->SetEnabled(true);
  }
  EXPECT_FALSE(w.TakeTimer(40));
}

}  // namespace
}  // namespace cadrelle
