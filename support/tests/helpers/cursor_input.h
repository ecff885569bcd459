#pragma once
// Moving the cursor in the tests' virtual desktop as the mouse does (shared by the tray,
// edge-icon, window-menu and center program tests).
#include <windows.h>

#include <chrono>

namespace cadrelle::testing {

// The cursor to the point as the mouse moves it, in the desktop this process shares with the
// programs: absolute input (the screen is 0 to 65535, rounded up so that Wine's rounding down
// lands on the pixel), which moves the X pointer too, where Wine reads the cursor's place from
// once it has not moved for a while (SetCursorPos does not: a click sent after it can land at
// the former place). The desktop's thread turns the X server's motion events back into input
// late, so that for a moment the cursor is back at its former place: the move is made again
// once the desktop has answered a message (it has read those events by then), until the
// cursor stays.
// The mouse's input at the point, in absolute coordinates, with the buttons' flags.
inline INPUT AbsoluteMouseInput(POINT point, DWORD buttons = 0) {
  const LONG width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
  input.mi.dx = (point.x * 65536 + width - 1) / width;
  input.mi.dy = (point.y * 65536 + height - 1) / height;
  return input;
}
inline UINT MouseInputTo(POINT point) {
  INPUT move = AbsoluteMouseInput(point);
  return ::SendInput(1, &move, sizeof(INPUT));
}
// Whether the thread handles its messages while it waits for the cursor: not, where input
// already queued for its windows is to wait, as a busy program's does, until the pointer has
// moved on.
enum class WhileMoving { kHandleMessages, kLeaveQueuedInput };

inline bool MouseTo(POINT point, WhileMoving meanwhile = WhileMoving::kHandleMessages) {
  for (int round = 0; round < 2; ++round) {
    MouseInputTo(point);
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(::GetDesktopWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
  }
  // Input is re-sent at most every 20 ms: a faster loop floods the desktop with moves.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  for (;;) {
    POINT now{};
    ::GetCursorPos(&now);
    if (now.x == point.x && now.y == point.y) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    MouseInputTo(point);
    MSG msg;
    if (meanwhile == WhileMoving::kHandleMessages)
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::Sleep(20);
  }
}

// MouseTo, and the cursor still there once Wine reads the X pointer again, for a test where a
// program takes a place from the cursor a while later. Wine moves the X pointer only when
// input changes its own cursor, and GetCursorPos reads the X pointer instead once its own cursor
// has not changed for 100 ms. A move that Wine made up from an earlier place of the pointer can
// leave its own cursor at the point while the X pointer stays elsewhere: input to the point then
// changes nothing and moves no X pointer, MouseTo reads the point from Wine's fresh cursor, and
// a program that reads the cursor a moment later finds the X pointer's place. Past Wine's
// 100 ms the reading is the X pointer's; where it is not the point, the input goes by a
// neighbouring pixel, so that Wine's cursor changes and the X pointer follows.
inline bool PointerTo(POINT point) {
  constexpr DWORD kWineRereadsPointerMs = 100;
  const POINT beside{point.x > 0 ? point.x - 1 : point.x + 1, point.y};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  for (;;) {
    if (!MouseTo(point)) return false;
    const DWORD moved = ::GetTickCount();
    POINT now{};
    // Wine's cursor changed at the latest when the input returned: a reading taken past its
    // 100 ms (by the clock it counts with) can only be the X pointer's.
    for (;;) {
      const bool past = ::GetTickCount() - moved > kWineRereadsPointerMs;
      ::GetCursorPos(&now);
      if (past || now.x != point.x || now.y != point.y) break;
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
      ::Sleep(20);
    }
    if (now.x == point.x && now.y == point.y) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    MouseTo(beside);
  }
}

// One press or release of a button at the point, the input carrying the point (for the reason
// ClickInputAt gives): a drag's press and its release apart.
inline void ButtonInputAt(POINT point, DWORD flags) {
  INPUT input = AbsoluteMouseInput(point, flags);
  ::SendInput(1, &input, sizeof(INPUT));
}

// A click at the point (down and up the button's flags), each input carrying the point, after
// MouseTo put the cursor there. A click without one lands where Wine's cursor is when the input
// arrives, which now and then is a former place again after MouseTo read the point
// (docs/platform.md).
inline void ClickInputAt(POINT point, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
  INPUT inputs[2] = {AbsoluteMouseInput(point, down), AbsoluteMouseInput(point, up)};
  ::SendInput(2, inputs, sizeof(INPUT));
}

// A double click at the point (down and up the button's flags), each input carrying the point
// (for the reason ClickInputAt gives) and all four one time stamp, so it is a double click
// however late the system takes them (on a busy machine the second of two separate inputs can
// come after the double-click time).
inline void DoubleClickInputAt(POINT point, DWORD down, DWORD up) {
  INPUT inputs[4]{};
  const DWORD flags[4] = {down, up, down, up};
  const DWORD now = ::GetTickCount();
  for (int i = 0; i < 4; ++i) {
    inputs[i] = AbsoluteMouseInput(point, flags[i]);
    inputs[i].mi.time = now;
  }
  ::SendInput(4, inputs, sizeof(INPUT));
}

}  // namespace cadrelle::testing
