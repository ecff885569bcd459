#include "ui/widgets/widget.h"

#include "support/graphics/default_font.h"
#include "support/windows/window_dpi.h"
#include "ui/widgets/application.h"
#include "ui/widgets/form.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

FontDescription DefaultFontDescription() {
  FontDescription font;
  font.size = DefaultFontSize();
  font.name = DefaultFontName();
  if (!font.name.empty()) return font;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    font.name = metrics.lfMessageFont.lfFaceName;
  if (font.name.empty()) font.name = L"Tahoma";
  return font;
}

Widget::Widget() : font_(DefaultFontDescription()) {}

Widget::~Widget() {
  if (Application* app = Application::Current()) app->Hints().Forget(this);
  if (parent_) parent_->RemoveChild(this);
}

void Widget::SetParent(WinWidget* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  anchorReference_ = {};
  if (parent_) parent_->InsertChild(this);
}

Form* Widget::ParentForm() const noexcept {
  for (const Widget* w = this; w; w = w->parent_)
    if (auto* form = dynamic_cast<Form*>(const_cast<Widget*>(w))) return form;
  return nullptr;
}

RECT Widget::ClientRect() const { return {0, 0, Width(), Height()}; }

void Widget::SetBounds(int left, int top, int width, int height) {
  width = ConstrainSize(width, constraints_.minWidth, constraints_.maxWidth);
  height = ConstrainSize(height, constraints_.minHeight, constraints_.maxHeight);
  SetBoundsCore({left, top, left + width, top + height}, false);
}

void Widget::SetBoundsCore(const RECT& bounds, bool fromAlignment) {
  const RECT previous = bounds_;
  const bool changed = !::EqualRect(&previous, &bounds);
  bounds_ = bounds;
  // What the owner set is where the anchors measure from.
  if (!fromAlignment && align_ == Align::None) AnchorHere();
  if (!changed) return;
  BoundsChanged(previous);
  TellMovedOrResized(previous);
  if (!fromAlignment && align_ != Align::None) RequestParentAlign();
}

void Widget::BoundsFromWindow(const RECT& bounds) {
  const RECT previous = bounds_;
  if (::EqualRect(&previous, &bounds)) return;
  bounds_ = bounds;
  if (align_ == Align::None) AnchorHere();
  TellMovedOrResized(previous);
}

void Widget::AnchorHere() {
  anchorOrigin_ = bounds_;
  anchorReference_ = parent_ ? SIZE{parent_->ClientWidth(), parent_->ClientHeight()} : SIZE{};
}

// A container's children are aligned anew before its own handlers hear of the new size, so
// that OnResize sees them in place; a move alone leaves them where they are.
void Widget::TellMovedOrResized(const RECT& previous) {
  const bool sized = previous.right - previous.left != Width() || previous.bottom - previous.top != Height();
  if (sized) {
    if (auto* container = dynamic_cast<WinWidget*>(this)) container->Realign();
    OnResize(*this);
  } else {
    OnMove(*this);
  }
}

void Widget::BoundsChanged(const RECT& previous) {
  if (!parent_ || !parent_->HandleAllocated()) return;
  ::InvalidateRect(parent_->HandleIfExists(), &previous, TRUE);
  ::InvalidateRect(parent_->HandleIfExists(), &bounds_, TRUE);
}

void Widget::SetConstraints(const SizeConstraints& constraints, bool constrainNow) {
  if (constraints == constraints_) return;
  constraints_ = constraints;
  OnConstraintsChange(*this);
  if (!constrainNow) return;
  const int w = ConstrainSize(Width(), constraints_.minWidth, constraints_.maxWidth);
  const int h = ConstrainSize(Height(), constraints_.minHeight, constraints_.maxHeight);
  if (w != Width() || h != Height()) SetBoundsCore({Left(), Top(), Left() + w, Top() + h}, align_ != Align::None);
  if (align_ != Align::None) RequestParentAlign();
}

void Widget::SetAlign(Align align) {
  if (align == align_) return;
  align_ = align;
  if (align_ == Align::None) SetAnchorReference({});
  RequestParentAlign();
}

void Widget::SetAnchors(Anchors anchors) {
  if (anchors == anchors_) return;
  anchors_ = anchors;
  // The distances count from where the widget is now.
  if (parent_) SetAnchorReference({parent_->ClientWidth(), parent_->ClientHeight()});
}

void Widget::RequestParentAlign() {
  if (parent_) parent_->Realign();
}

void Widget::ScaleConstraints(int m, int d) {
  auto scale = [&](int v) { return v == 0 ? 0 : ::MulDiv(v, m, d); };
  constraints_.minWidth = scale(constraints_.minWidth);
  constraints_.maxWidth = scale(constraints_.maxWidth);
  constraints_.minHeight = scale(constraints_.minHeight);
  constraints_.maxHeight = scale(constraints_.maxHeight);
}

void Widget::ChangeScale(int m, int d) {
  if (m == d || d == 0) return;
  auto scale = [&](int v) { return v == 0 ? 0 : ::MulDiv(v, m, d); };
  const int left = scale(Left()), top = scale(Top());
  SetBoundsCore({left, top, left + scale(Width()), top + scale(Height())}, true);
  anchorOrigin_ = bounds_;
}

void Widget::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  VisibleChanged();
  if (align_ != Align::None || anchors_ != kDefaultAnchors) RequestParentAlign();
}

void Widget::VisibleChanged() {
  if (parent_ && parent_->HandleAllocated()) ::InvalidateRect(parent_->HandleIfExists(), &bounds_, TRUE);
}

bool Widget::Showing() const noexcept {
  for (const Widget* w = this; w; w = w->parent_)
    if (!w->visible_) return false;
  return true;
}

void Widget::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  EnabledChanged();
}

void Widget::EnabledChanged() { Invalidate(); }

const FontDescription& Widget::Font() const {
  if (parentFont_ && parent_) return parent_->Font();
  return font_;
}

void Widget::SetParentFont(bool value) {
  if (value == parentFont_) return;
  if (!value) font_ = Font();
  parentFont_ = value;
  FontChanged();
}

void Widget::SetFont(const FontDescription& font) {
  const bool same = !parentFont_ && font == font_;
  font_ = font;
  parentFont_ = false;
  if (!same) FontChanged();
}

void Widget::FontChanged() { Invalidate(); }

void Widget::ParentFontChanged() {
  if (parentFont_) FontChanged();
}

int Widget::PixelsPerInch() const noexcept {
  if (const Form* form = ParentForm()) return form->FormPixelsPerInch();
  return static_cast<int>(GetSystemDpi());
}

TColor Widget::EffectiveColor() const noexcept {
  for (const Widget* w = this; w; w = w->parent_)
    if (w->color_ != clDefault) return w->color_;
  return clBtnFace;
}

void Widget::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  ColorChanged();
}

bool Widget::EffectiveShowHint() const noexcept {
  for (const Widget* w = this; w; w = w->parent_)
    if (!w->parentShowHint_ || !w->parent_) return w->showHint_;
  return false;
}

void Widget::SetCaption(std::wstring caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  CaptionChanged();
}

void Widget::Invalidate() {
  if (parent_ && parent_->HandleAllocated()) ::InvalidateRect(parent_->HandleIfExists(), &bounds_, TRUE);
}

}  // namespace cadrelle::widgets
