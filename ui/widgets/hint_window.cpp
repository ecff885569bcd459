#include "ui/widgets/hint_window.h"

#include <commctrl.h>

#include <utility>
#include <vector>

#include "support/windows/window_dpi.h"
#include "ui/widgets/error_report.h"
#include "ui/widgets/text_metrics.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

namespace hint_window {

// The widget under a point of the window: a windowless child of it, else the window's widget.
const Widget* WidgetAt(HWND window, POINT clientPoint) {
  WinWidget* windowed = WinWidget::FromHandle(window);
  if (!windowed) return nullptr;
  for (auto it = windowed->Children().rbegin(); it != windowed->Children().rend(); ++it) {
    const RECT bounds = (*it)->BoundsRect();
    if (!(*it)->IsWindowed() && (*it)->Visible() && ::PtInRect(&bounds, clientPoint)) return *it;
  }
  return windowed;
}

std::vector<std::pair<const void*, HintListener>>& Listeners() {
  static std::vector<std::pair<const void*, HintListener>> listeners;
  return listeners;
}

void TellListeners(const Widget* widget) {
  if (Listeners().empty()) return;
  const std::wstring hint = widget ? widget->Hint() : std::wstring();
  const auto listeners = Listeners();  // a listener may remove itself
  for (const auto& entry : listeners) entry.second(hint);
}

// The hint window whose hide timer runs (one application, one hint window).
HintWindow* timerOwner = nullptr;

}  // namespace hint_window

FontDescription ScreenHintFont() {
  FontDescription font = DefaultFontDescription();
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    if (metrics.lfStatusFont.lfFaceName[0]) font.name = metrics.lfStatusFont.lfFaceName;
    const LONG height = metrics.lfStatusFont.lfHeight;
    if (height != 0) font.size = ::MulDiv(height < 0 ? -height : height, 72, static_cast<int>(GetSystemDpi()));
  }
  return font;
}

HintWindow::HintWindow() : font_(ScreenHintFont()) {}

HintWindow::~HintWindow() { StopHideTimer(); }

void HintWindow::StopHideTimer() noexcept {
  if (hideTimer_) ::KillTimer(nullptr, hideTimer_);
  hideTimer_ = 0;
  if (hint_window::timerOwner == this) hint_window::timerOwner = nullptr;
}

void CALLBACK HintWindow::HideTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HintWindow* owner = hint_window::timerOwner;
  if (owner && owner->hideTimer_ == id) {
    // Not again while the mouse stays on the widget.
    const Widget* widget = owner->current_;
    owner->Hide();
    owner->pausedOn_ = widget;
  } else {
    ::KillTimer(nullptr, id);
  }
}

void HintWindow::ApplyFont() {
  if (tipFont_ && shownFont_ == font_) return;
  tipFont_ = MakeFontHandle(font_, static_cast<int>(GetSystemDpi()));
  shownFont_ = font_;
  ::SendMessageW(tip_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(tipFont_.get()), FALSE);
}

void SetHintListener(const void* key, HintListener listener) {
  RemoveHintListener(key);
  hint_window::Listeners().emplace_back(key, std::move(listener));
}

void RemoveHintListener(const void* key) noexcept {
  auto& listeners = hint_window::Listeners();
  for (auto it = listeners.begin(); it != listeners.end(); ++it)
    if (it->first == key) {
      listeners.erase(it);
      return;
    }
}

void HintWindow::MouseMessage(const MSG& message) {
  if (message.message == WM_MOUSELEAVE) {
    if (message.hwnd == tracked_) Hide();
    pausedOn_ = nullptr;
    return;
  }
  if (message.message != WM_MOUSEMOVE) return;
  const POINT client{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
  const Widget* widget = hint_window::WidgetAt(message.hwnd, client);
  if (widget == current_ || (widget && widget == pausedOn_)) return;
  Hide();
  hint_window::TellListeners(widget);
  if (!widget || !widget->EffectiveShowHint() || widget->Hint().empty()) return;
  std::wstring hint = widget->Hint();
  bool canShow = true;
  if (onShowHint_) Guarded("show hint", [&] { onShowHint_(hint, canShow, *widget); });
  if (!canShow || hint.empty()) {
    pausedOn_ = widget;  // not asked again while the mouse stays on it
    return;
  }
  POINT screen = client;
  ::ClientToScreen(message.hwnd, &screen);
  text_ = std::move(hint);
  ShowFor(*widget, message.hwnd, screen);
}

void HintWindow::ShowFor(const Widget& widget, HWND window, POINT screenPoint) {
  // The tip belongs to the form it speaks for: a popup without an owner is a top-level window
  // of its own, which the taskbar shows as a blank button for as long as the tip lives. A form
  // that went took its owned tip with it; a tip of another form is made anew for this one.
  const HWND form = ::GetAncestor(window, GA_ROOT);
  if (tip_ && !::IsWindow(tip_.get())) static_cast<void>(tip_.release());
  if (tip_ && ::GetWindow(tip_.get(), GW_OWNER) != form) tip_.reset();
  if (!tip_) {
    tipFont_.reset();  // a new tip has not been given the font yet
    tip_.reset(::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0, form, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr));
    if (!tip_) return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.lpszText = const_cast<wchar_t*>(L"");
    ::SendMessageW(tip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tip_.get(), TTM_SETMAXTIPWIDTH, 0, 400);
  }
  ApplyFont();
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.lpszText = text_.data();
  ::SendMessageW(tip_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(tip_.get(), TTM_TRACKPOSITION, 0, MAKELPARAM(screenPoint.x + 2, screenPoint.y + 20));
  ::SendMessageW(tip_.get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  current_ = &widget;
  tracked_ = window;
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
  ::TrackMouseEvent(&track);
  StopHideTimer();
  if (hidePause_ != kNeverHide && hidePause_ >= 0) {
    hideTimer_ = ::SetTimer(nullptr, 0, static_cast<UINT>(hidePause_), &HintWindow::HideTimer);
    if (hideTimer_) hint_window::timerOwner = this;
  }
}

void HintWindow::Hide() {
  StopHideTimer();
  if (tip_ && current_) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    ::SendMessageW(tip_.get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  }
  current_ = nullptr;
  tracked_ = nullptr;
  pausedOn_ = nullptr;
}

void HintWindow::Forget(const Widget* widget) noexcept {
  if (widget && widget == current_) Hide();
  if (widget && widget == pausedOn_) pausedOn_ = nullptr;
}

}  // namespace cadrelle::widgets
