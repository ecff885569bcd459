#pragma once
// The widget tests' fixture: an application with a recording error box, a pump that routes
// messages as the program's main loop does, and the windows' rectangles as a widget keeps
// its bounds.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/tests/helpers/cursor_input.h"
#include "ui/widgets/application.h"
#include "ui/widgets/error_report.h"
#include "ui/widgets/form.h"
#include "ui/widgets/frame.h"

namespace cadrelle::widgets::test {

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorBox([this](const std::wstring& text) { errors.push_back(text); });
  }
  void TearDown() override { SetErrorBox(nullptr); }

  // Routes messages through the application until the condition holds; false after the guard.
  bool PumpUntil(const std::function<bool()>& done, DWORD guardMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
    for (;;) {
      app.ProcessMessages();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }
  // Handles everything before a message the thread posts itself now.
  void Fence() {
    bool done = false;
    app.Queue([&] { done = true; });
    PumpUntil([&] { return done; });
  }
  bool Foreground(HWND window) {
    ::SetForegroundWindow(window);
    return PumpUntil([&] { return ::GetForegroundWindow() == window && ::GetActiveWindow() == window; });
  }

  Application app;
  std::vector<std::wstring> errors;
};

// The window's rectangle as its widget keeps bounds: in the parent's client area, or on the
// screen for a top-level window.
inline RECT WindowBounds(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  if (::GetWindowLongW(window, GWL_STYLE) & WS_CHILD)
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

inline void ExpectBoundsMatchWindow(WinWidget& widget, const char* what) {
  const RECT window = WindowBounds(widget.HandleIfExists());
  const RECT bounds = widget.BoundsRect();
  EXPECT_TRUE(::EqualRect(&window, &bounds))
      << what << ": widget " << bounds.left << "," << bounds.top << "," << bounds.right << "," << bounds.bottom
      << " window " << window.left << "," << window.top << "," << window.right << "," << window.bottom;
}

inline void SendKey(WORD key, bool withCtrl = false) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  if (withCtrl) add(VK_CONTROL, false);
  add(key, false);
  add(key, true);
  if (withCtrl) add(VK_CONTROL, true);
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace cadrelle::widgets::test
