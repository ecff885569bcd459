#include "ui/widgets/balloon_tip.h"

#include <commctrl.h>

#include <algorithm>

namespace cadrelle::widgets {

namespace {

// The stem's point: a little in from the control's left edge, at its lower edge.
constexpr int kStemInset = 16;
constexpr int kMaxTipWidth = 360;

TTTOOLINFOW ToolOf(HWND control) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
  tool.hwnd = control;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  return tool;
}

}  // namespace

void BalloonTip::Make(HWND control) {
  Hide();
  tip_.reset();
  control_ = control;
  tip_.reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_BALLOON | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               ::GetAncestor(control, GA_ROOT), nullptr, ::GetModuleHandleW(nullptr), nullptr));
  if (!tip_) return;
  TTTOOLINFOW tool = ToolOf(control);
  tool.lpszText = const_cast<wchar_t*>(L"");
  ::SendMessageW(tip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(tip_.get(), TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
}

void BalloonTip::Show(HWND control, const std::wstring& title, const std::wstring& text) {
  if (!control || !::IsWindow(control)) return;
  if (!tip_ || control != control_) Make(control);
  if (!tip_) return;
  title_ = title;
  text_ = text;
  ::SendMessageW(tip_.get(), TTM_SETTITLEW, TTI_WARNING, reinterpret_cast<LPARAM>(title_.c_str()));
  TTTOOLINFOW tool = ToolOf(control);
  tool.lpszText = text_.data();
  ::SendMessageW(tip_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  RECT place{};
  ::GetWindowRect(control, &place);
  const int x = place.left + std::min<int>(kStemInset, (place.right - place.left) / 2);
  ::SendMessageW(tip_.get(), TTM_TRACKPOSITION, 0, MAKELPARAM(x, place.bottom));
  ::SendMessageW(tip_.get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  shown_ = true;
}

void BalloonTip::Hide() noexcept {
  if (!tip_ || !shown_) return;
  TTTOOLINFOW tool = ToolOf(control_);
  ::SendMessageW(tip_.get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  shown_ = false;
}

}  // namespace cadrelle::widgets
