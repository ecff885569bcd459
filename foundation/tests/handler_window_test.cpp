#include "foundation/app/handler_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace cadrelle::hook {
namespace {

constexpr char kClass[] = "CadrelleHandlerWindowTest";
constexpr UINT kAsk = WM_APP + 11;

// A window method that records what it hears and answers kAsk itself.
struct Listener {
  std::vector<UINT> heard;
  void Proc(HWND window, WindowMessage& message) {
    heard.push_back(message.Msg);
    if (message.Msg == kAsk) {
      message.Result = 42;
      return;
    }
    HandlerWindow::CallDefaultHandler(window, message);
  }
  bool Heard(UINT msg) const { return std::find(heard.begin(), heard.end(), msg) != heard.end(); }
};

TEST(HandlerWindow, IsAHiddenTopLevelWindowWhoseMessagesGoToTheMethodUntilItIsDestroyed) {
  Listener listener;
  HandlerWindow handler;
  ASSERT_TRUE(handler.Create(BindWindowMethod<&Listener::Proc>(&listener), kClass, "Handler test"));
  const HWND window = handler.Handle();
  // Other processes find it by class and title: a top-level window, not a message-only one. Its
  // title went through the method already.
  EXPECT_EQ(::FindWindowA(kClass, "Handler test"), window);
  EXPECT_EQ(::GetAncestor(window, GA_PARENT), ::GetDesktopWindow());
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_TRUE(listener.Heard(WM_SETTEXT));
  EXPECT_EQ(::SendMessageA(window, kAsk, 0, 0), 42);
  // Once: a second Create keeps the window.
  ASSERT_TRUE(handler.Create(BindWindowMethod<&Listener::Proc>(&listener), kClass, "Other"));
  EXPECT_EQ(handler.Handle(), window);

  handler.Destroy();
  EXPECT_EQ(handler.Handle(), nullptr);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_TRUE(listener.Heard(WM_DESTROY));  // the object is still there: it hears its window go
}

TEST(HandlerWindow, ItsEndHandsTheWindowToTheDefaultProcedureBeforeDestroyingIt) {
  // The object whose method the window calls is usually gone when the handler window ends.
  Listener listener;
  HWND window = nullptr;
  {
    HandlerWindow handler;
    ASSERT_TRUE(handler.Create(BindWindowMethod<&Listener::Proc>(&listener), kClass, "Handler end test"));
    window = handler.Handle();
    // A second window of the class, made after the first: each has its own method.
    Listener other;
    HandlerWindow second;
    ASSERT_TRUE(second.Create(BindWindowMethod<&Listener::Proc>(&other), kClass, "Second"));
    EXPECT_EQ(::SendMessageA(second.Handle(), kAsk, 0, 0), 42);
    EXPECT_TRUE(other.Heard(kAsk));
    EXPECT_FALSE(listener.Heard(kAsk));
    listener.heard.clear();
  }
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_TRUE(listener.heard.empty());
}

}  // namespace
}  // namespace cadrelle::hook
