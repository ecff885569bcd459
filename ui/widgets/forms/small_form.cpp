#include "ui/widgets/forms/small_form.h"

#include <algorithm>

#include "support/graphics/default_font.h"
#include "support/windows/window_dpi.h"
#include "ui/widgets/modal/scale_control_tree.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle::widgets {

namespace small_form {

// A child's own minimum: its constraints, and for a container what its children need inside
// its frame.
SIZE MinimumOf(const Widget& widget) {
  SIZE size{widget.Constraints().minWidth, widget.Constraints().minHeight};
  if (const auto* container = dynamic_cast<const WinWidget*>(&widget)) {
    const SIZE inner = ContentMinimumSize(*container);
    if (inner.cx > 0) size.cx = std::max<LONG>(size.cx, inner.cx + widget.Width() - widget.ClientWidth());
    if (inner.cy > 0) size.cy = std::max<LONG>(size.cy, inner.cy + widget.Height() - widget.ClientHeight());
  }
  return size;
}

void ScaleConstraintsOfTree(WinWidget& container, int m, int d) {
  for (Widget* child : container.Children()) {
    child->ScaleConstraints(m, d);
    if (auto* windowed = dynamic_cast<WinWidget*>(child)) ScaleConstraintsOfTree(*windowed, m, d);
  }
}

}  // namespace small_form

SIZE ContentMinimumSize(const WinWidget& container) {
  LONG bars = 0, columns = 0, width = 0, height = 0;
  for (const Widget* child : container.Children()) {
    if (!child->Visible()) continue;
    const SIZE own = small_form::MinimumOf(*child);
    switch (child->GetAlign()) {
      case Align::Top:
      case Align::Bottom:
        bars += child->Height();
        width = std::max(width, own.cx);
        break;
      case Align::Left:
      case Align::Right:
        columns += child->Width();
        height = std::max(height, own.cy);
        break;
      case Align::Client:
        width = std::max(width, own.cx);
        height = std::max(height, own.cy);
        break;
      default:
        break;  // anchored children move with the container; its own constraints cover them
    }
  }
  return {columns + width, bars + height};
}

TSmallForm::TSmallForm(HWND parentWindow, int designedClientWidth, int designedClientHeight)
    : TBaseModalForm(parentWindow),
      designedClientWidth_(designedClientWidth),
      designedClientHeight_(designedClientHeight) {
  SetBounds(0, 0, designedClientWidth, designedClientHeight);
}

void TSmallForm::FinishSetUp() {
  HWND reference = ::GetActiveWindow();
  if (!reference) reference = ParentWindow();
  formDpi_ = static_cast<int>(reference ? GetMonitorDpi(::MonitorFromWindow(reference, MONITOR_DEFAULTTONEAREST))
                                   : GetMonitorDpi(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)));
  if (formDpi_ <= 0) formDpi_ = 96;
  FontDescription font = Font();
  font.name = L"MS Sans Serif";
  font.size = DefaultFontSize();
  SetFont(font);
  SetPixelsPerInch(formDpi_);
  // The frame is known once the window is: the designed size is the client area's.
  HWND window = Handle();
  const int frameWidth = Width() - ClientWidth(), frameHeight = Height() - ClientHeight();
  SetBounds(Left(), Top(), designedClientWidth_ + frameWidth, designedClientHeight_ + frameHeight);
  // The window may sit on another monitor than the one measured; the form keeps the DPI it
  // was made for until the system says it moved.
  SetPixelsPerInch(formDpi_);
  ScaleControlTree(*this, formDpi_ * DefaultFontSize(), 96 * kStandardFontSize);
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  if (!(style & WS_THICKFRAME)) ::SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(style | WS_THICKFRAME));
  FitToTexts();
  ConstrainToContent();
}

SIZE TSmallForm::LetterM() const { return MeasureText(Font(), FormPixelsPerInch(), L"M", DT_SINGLELINE | DT_NOPREFIX); }

int TSmallForm::TextWidthWithMargin(const Widget& widget, std::wstring_view text) {
  return MeasureWidgetText(widget, text, DT_SINGLELINE | DT_NOPREFIX).cx + ::MulDiv(25, widget.PixelsPerInch(), 96);
}

int TSmallForm::Scaled(int pixels) const noexcept { return ::MulDiv(pixels, FormPixelsPerInch(), 96); }

void TSmallForm::PlacePanels(Frame& main, Frame& command) {
  constexpr int kCommandHeight = 41;
  command.SetParent(this);
  command.SetBounds(0, designedClientHeight_ - kCommandHeight, designedClientWidth_, kCommandHeight);
  command.SetAlign(Align::Bottom);
  main.SetParent(this);
  // Where the anchors of its parts measure from.
  main.SetBounds(0, 0, designedClientWidth_, designedClientHeight_ - kCommandHeight);
  main.SetAlign(Align::Client);
}

void TSmallForm::PlaceCommandButton(Button& button, Frame& panel, int left, std::wstring caption, int modalResult) {
  button.SetParent(&panel);
  button.SetBounds(left, 8, 75, 25);
  button.SetCaption(std::move(caption));
  button.SetModalResult(modalResult);
  if (modalResult == mrCancel) button.SetCancel(true);
  button.SetAnchors(akTop | akRight);
}

void TSmallForm::ChangeScale(int m, int d) {
  // The minimums are measured again after a change; scaled first, they cannot hold the
  // scaled parts at their old sizes meanwhile.
  if (m != d && d != 0) small_form::ScaleConstraintsOfTree(*this, m, d);
  ScaleConstraints(m, d);
  TBaseModalForm::ChangeScale(m, d);
}

void TSmallForm::ConstrainToContent() {
  const SIZE inner = ContentMinimumSize(*this);
  SizeConstraints constraints = Constraints();
  constraints.minWidth = inner.cx > 0 ? inner.cx + Width() - ClientWidth() : 0;
  constraints.minHeight = inner.cy > 0 ? inner.cy + Height() - ClientHeight() : 0;
  SetConstraints(constraints);
}

LRESULT TSmallForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = TBaseModalForm::WndProc(message, wParam, lParam);
  if (message == WM_DPICHANGED) {
    FitToTexts();
    ConstrainToContent();
  }
  return result;
}

}  // namespace cadrelle::widgets
