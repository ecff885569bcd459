#pragma once
// Input to the kinds' widgets as the user gives it: typing (each character as its own key
// event), keys, and the messages standing for input that cannot reach a control under Wine
// (a button's click, a track bar's drag).
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "support/tests/helpers/cursor_input.h"
#include "support/tests/helpers/key_input.h"
#include "ui/widgets/win_widget.h"
#include "ui/widgets/tests/widget_test_support.h"

namespace cadrelle::controltest {

inline HWND WindowOf(widgets::Widget& widget) { return dynamic_cast<widgets::WinWidget&>(widget).Handle(); }

using testing::TypeText;

// Focuses the widget's window and gives it the key.
inline void KeyInto(widgets::Widget& widget, WORD key) {
  ::SetFocus(WindowOf(widget));
  widgets::test::SendKey(key);
}

// Selects the whole text of an edit and types the replacement.
inline void ReplaceText(widgets::Widget& widget, std::wstring_view text) {
  const HWND window = WindowOf(widget);
  ::SetFocus(window);
  ::SendMessageW(window, EM_SETSEL, 0, -1);
  TypeText(text);
}

inline void ClickButton(widgets::Widget& widget) { ::SendMessageW(WindowOf(widget), BM_CLICK, 0, 0); }

// The track bar's thumb moved to the position, reported as a drag's end.
inline void ScrollTrackBar(widgets::Widget& widget, int position) {
  const HWND window = WindowOf(widget);
  ::SendMessageW(window, TBM_SETPOS, TRUE, position);
  ::SendMessageW(::GetParent(window), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(window));
}

// A left click at the point of the window (client coordinates): the cursor put there as the
// mouse moves it, then the button down and up carrying the point.
inline bool ClickAt(HWND window, POINT client) {
  POINT screen = client;
  ::ClientToScreen(window, &screen);
  if (!testing::MouseTo(screen)) return false;
  INPUT click[2]{};
  for (INPUT& input : click) {
    input.type = INPUT_MOUSE;
    input.mi.dx = (screen.x * 65536 + ::GetSystemMetrics(SM_CXSCREEN) - 1) / ::GetSystemMetrics(SM_CXSCREEN);
    input.mi.dy = (screen.y * 65536 + ::GetSystemMetrics(SM_CYSCREEN) - 1) / ::GetSystemMetrics(SM_CYSCREEN);
  }
  click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return ::SendInput(2, click, sizeof(INPUT)) == 2;
}

}  // namespace cadrelle::controltest
