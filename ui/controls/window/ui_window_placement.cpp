// The model window's form: made with the window's owner, placed (a stored place stands unless
// no monitor shows it; without one the "Position" decides), given the UI font, its state and
// border; its normal bounds, never the maximized ones, go back into the params.
#include <string_view>

#include "support/windows/window_dpi.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/ui_context.h"
#include "ui/controls/window/main_form.h"
#include "ui/controls/window/ui_window.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace ui_window_placement {

template <typename Enum, std::size_t N>
bool FromName(const std::wstring& text, const std::wstring_view (&names)[N], Enum& result) {
  for (std::size_t i = 0; i < N; ++i)
    if (text == names[i]) {
      result = static_cast<Enum>(i);
      return true;
    }
  return false;
}

constexpr std::wstring_view kStates[] = {L"wsNormal", L"wsMinimized", L"wsMaximized"};
constexpr std::wstring_view kBorders[] = {L"bsNone", L"bsSingle", L"bsSizeable", L"bsDialog", L"bsToolWindow",
                                          L"bsSizeToolWin"};

}  // namespace ui_window_placement

std::unique_ptr<widgets::Widget> TUIWindow::CreateControl() { return std::make_unique<TUIMainForm>(parentWindow_); }

bool TUIWindow::HasStoredPosition() {
  return GetInt("Left") != kNoStoredPosition && GetInt("Top") != kNoStoredPosition;
}

void TUIWindow::SetupControl() {
  const bool stored = HasStoredPosition();
  TUIControl::SetupControl();
  auto& form = *MainForm();
  form.SetDefaultMonitor(FormDefaultMonitor::Desktop);
  {
    widgets::EventSlot<widgets::Widget&>::Mute mute(form.OnResize), muteMove(form.OnMove);
    if (!stored) {
      // The place the scaling may have made of the marker is no place: the form's own stands.
      StoreParam("Left", Value::Int32(kNoStoredPosition));
      StoreParam("Top", Value::Int32(kNoStoredPosition));
      form.SetBounds(349, 209, form.Width(), form.Height());
    }
    PlaceForm(form, stored);
  }
  widgets::FontDescription font = form.Font();
  font.name = L"MS Sans Serif";
  font.size = UIFontSize();
  form.SetFont(font);
  const RECT bounds = form.BoundsRect();
  form.SetPixelsPerInch(static_cast<int>(GetMonitorDpi(::MonitorFromRect(&bounds, MONITOR_DEFAULTTONEAREST))));
  for (const char* name : {"Caption", "WindowState", "BorderStyle"}) {
    Value value;
    if (FindParam(name, value)) ApplyFormParam(name, value);
  }
  InstallFormEvents(form);
  LogWindowEvent("Open");
}

void TUIWindow::PlaceForm(TUIMainForm& form, bool storedPosition) {
  std::wstring position = ParamWide(this, "Position", L"poDesigned");
  if (storedPosition && position != L"poDesigned") {
    // The place stands; only one that no monitor shows any more is centred.
    if (form.OnNoMonitor()) form.CenterOver(parentWindow_);
    return;
  }
  if (position == L"poMainFormCenter") {
    HWND active = ::GetActiveWindow();
    const RECT bounds = form.BoundsRect();
    if (!active ||
        ::MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST) == ::MonitorFromRect(&bounds, MONITOR_DEFAULTTONEAREST)) {
      position = L"poScreenCenter";
      StoreParam("Position", Value::Wide(position));
    } else {
      form.SetDefaultMonitor(FormDefaultMonitor::ActiveForm);
    }
  }
  if (position == L"poScreenCenter" || position == L"poDesktopCenter") form.CenterOver(nullptr);
  else if (position == L"poMainFormCenter" || position == L"poOwnerFormCenter") form.CenterOver(parentWindow_);
}

void TUIWindow::ApplyFormParam(std::string_view name, const Value& value) {
  TUIMainForm& form = *MainForm();
  // A caption set before the form existed (from the language, by its reader) reaches it here.
  if (name == "Caption") {
    form.SetCaption(value.ToWide());
  } else if (name == "WindowState") {
    FormWindowState state;
    if (ui_window_placement::FromName(value.ToWide(), ui_window_placement::kStates, state)) form.SetWindowState(state);
  } else if (name == "BorderStyle") {
    FormBorderStyle style;
    if (ui_window_placement::FromName(value.ToWide(), ui_window_placement::kBorders, style)) form.SetBorderStyle(style);
  } else if (name == "Position" && !HasStoredPosition()) {
    widgets::EventSlot<widgets::Widget&>::Mute muteMove(form.OnMove);
    PlaceForm(form, false);
  }
}

void TUIWindow::RealizeChildren() {
  TUIControl::RealizeChildren();
  if ((GetStateFlags() & kControlNotRealized) && !uiContext_.empty()) ApplyUIContext(this, uiContext_);
}

void TUIWindow::ScaleControl(int numerator, int denominator) {
  if (HasStoredPosition()) {
    TUIControl::ScaleControl(numerator, denominator);
    return;
  }
  for (const char* name : {"Width", "Height"}) {
    int value = GetInt(name);
    ScaleIntValue(value, numerator, denominator);
    SetParam(name, Value::Int32(value));
  }
}

void TUIWindow::BeginLayoutUpdate() {
  TUIControl::BeginLayoutUpdate();
  UnrealizeChildren();
}

void TUIWindow::EndLayoutUpdate() {
  TUIControl::EndLayoutUpdate();
  RealizeChildren();
}

void TUIWindow::ControlResized(widgets::Widget& sender) {
  switch (MainForm() ? MainForm()->ShownState() : FormWindowState::Normal) {
    case FormWindowState::Normal:
      SetParam("WindowState", Value::Wide(L"wsNormal"));
      TUIControl::ControlResized(sender);
      break;
    case FormWindowState::Minimized:
      SetParam("WindowState", Value::Wide(L"wsMinimized"));
      break;
    case FormWindowState::Maximized:
      SetParam("WindowState", Value::Wide(L"wsMaximized"));
      break;
  }
}

}  // namespace cadrelle
