#pragma once
// The base of every widget: bounds in its parent's client area, size constraints, alignment
// and anchors, visibility and enabled state, a font in points drawn at the form's pixels per
// inch, a colour, a hint, and event slots. A widget points back to its owner (the model
// control) without a count. Windowed widgets (WinWidget) own a window; the others are drawn by
// their parent. Rules: docs/widgets.md.
#include <windows.h>

#include <string>

#include "support/graphics/canvas.h"
#include "support/graphics/colors.h"
#include "support/graphics/font_brush.h"
#include "ui/widgets/event_slot.h"
#include "ui/widgets/widget_types.h"

namespace cadrelle {
class TPopupMenu;
}

namespace cadrelle::widgets {

class WinWidget;
class Form;

// A font as the widgets keep it: points, not pixels, so that one description serves every DPI.
struct FontDescription {
  std::wstring name;
  int size = 8;  // points
  TFontStyles style = 0;
  TColor color = clWindowText;
  bool operator==(const FontDescription&) const = default;
};

// The program's default font (support/graphics/default_font.h): its face, else the system's
// message font face, at the default size.
FontDescription DefaultFontDescription();

class Widget {
 public:
  Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;
  virtual ~Widget();

  // --- tree ---
  WinWidget* Parent() const noexcept { return parent_; }
  virtual void SetParent(WinWidget* parent);
  // The form that holds the widget (itself for a form); null while it has none.
  Form* ParentForm() const noexcept;
  virtual bool IsWindowed() const noexcept { return false; }

  WidgetOwner* Owner() const noexcept { return owner_; }
  void SetOwner(WidgetOwner* owner) noexcept { owner_ = owner; }
  const std::wstring& Name() const noexcept { return name_; }
  void SetName(std::wstring name) { name_ = std::move(name); }

  // --- geometry (pixels, in the parent's client area; a form's in screen coordinates) ---
  int Left() const noexcept { return bounds_.left; }
  int Top() const noexcept { return bounds_.top; }
  int Width() const noexcept { return bounds_.right - bounds_.left; }
  int Height() const noexcept { return bounds_.bottom - bounds_.top; }
  RECT BoundsRect() const noexcept { return bounds_; }
  void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
  void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
  void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
  void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
  // Keeps the size within the constraints; an anchored child takes the new bounds as its
  // anchor origin, an aligned one makes its parent align again.
  void SetBounds(int left, int top, int width, int height);
  // The area children are placed in, at (0, 0).
  virtual RECT ClientRect() const;
  int ClientWidth() const { const RECT r = ClientRect(); return r.right - r.left; }
  int ClientHeight() const { const RECT r = ClientRect(); return r.bottom - r.top; }

  const SizeConstraints& Constraints() const noexcept { return constraints_; }
  // Applies them to the current size too unless told not to (a scaling step that scales the
  // size right after must not have it clamped first).
  void SetConstraints(const SizeConstraints& constraints, bool constrainNow = true);
  // Scales the constraints by m / d (0 stays "none").
  void ScaleConstraints(int m, int d);

  Align GetAlign() const noexcept { return align_; }
  void SetAlign(Align align);
  Anchors GetAnchors() const noexcept { return anchors_; }
  void SetAnchors(Anchors anchors);
  // The parent's client size the anchors measure against, and the bounds then (0 x 0: take
  // them at the next alignment).
  SIZE AnchorReference() const noexcept { return anchorReference_; }
  RECT AnchorOrigin() const noexcept { return anchorOrigin_; }
  void SetAnchorReference(SIZE reference) noexcept {
    anchorReference_ = reference;
    anchorOrigin_ = bounds_;
  }

  // Scales the bounds by m / d. Fonts are in points and follow the form's DPI; constraints
  // are scaled by whoever set them (ScaleConstraints), so that they are scaled once.
  virtual void ChangeScale(int m, int d);

  // --- state ---
  bool Visible() const noexcept { return visible_; }
  void SetVisible(bool visible);
  // True when the widget and its parents are visible.
  bool Showing() const noexcept;
  bool Enabled() const noexcept { return enabled_; }
  void SetEnabled(bool enabled);

  // --- appearance ---
  const FontDescription& Font() const;
  bool ParentFont() const noexcept { return parentFont_; }
  void SetParentFont(bool value);
  void SetFont(const FontDescription& font);
  // The form's pixels per inch, else the system's.
  int PixelsPerInch() const noexcept;
  // clDefault: the parent's colour (a form's: clBtnFace).
  TColor Color() const noexcept { return color_; }
  TColor EffectiveColor() const noexcept;
  void SetColor(TColor color);

  const std::wstring& Hint() const noexcept { return hint_; }
  void SetHint(std::wstring hint) { hint_ = std::move(hint); }
  bool ShowHint() const noexcept { return showHint_; }
  void SetShowHint(bool value) noexcept { showHint_ = value; parentShowHint_ = false; }
  bool ParentShowHint() const noexcept { return parentShowHint_; }
  void SetParentShowHint(bool value) noexcept { parentShowHint_ = value; }
  // The ShowHint in effect: the parent's while ParentShowHint is on.
  bool EffectiveShowHint() const noexcept;

  // A system cursor id (IDC_HAND) shown over the widget; null: the window's own.
  LPCWSTR Cursor() const noexcept { return cursor_; }
  void SetCursor(LPCWSTR cursor) noexcept { cursor_ = cursor; }

  const std::wstring& Caption() const noexcept { return caption_; }
  void SetCaption(std::wstring caption);

  // The context menu (not owned: its owner clears it before it goes). A windowed widget
  // shows it on WM_CONTEXTMENU when its AutoPopup is on; without one the parent is asked.
  TPopupMenu* PopupMenu() const noexcept { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu) noexcept { popupMenu_ = menu; }

  // Clicks the widget as the user would (buttons run their OnClick and modal result).
  virtual void Click() { OnClick(*this); }
  // Alt and the key pressed: true when the widget's accelerator is that key and it acted (a
  // label focuses the control it stands for).
  virtual bool Accelerate(wchar_t key) { return false; }
  // Paints a windowless widget at (0, 0) of the canvas; windowed widgets paint themselves.
  virtual void Paint(TCanvas& canvas) {}
  void Invalidate();

  // --- events ---
  // OnResize when the size changed, OnMove when only the place did.
  EventSlot<Widget&> OnResize;
  EventSlot<Widget&> OnMove;
  EventSlot<Widget&> OnConstraintsChange;
  EventSlot<Widget&> OnClick;
  // delta in wheel units, point on the screen, handled set by the handler.
  EventSlot<Widget&, int, POINT, bool&> OnMouseWheelDown;
  EventSlot<Widget&, int, POINT, bool&> OnMouseWheelUp;
  EventSlot<Widget&, TCanvas&> OnPaint;

 protected:
  // Applies new bounds (windowed: moves the window; windowless: repaints both places).
  virtual void BoundsChanged(const RECT& previous);
  virtual void FontChanged();
  virtual void VisibleChanged();
  virtual void EnabledChanged();
  virtual void CaptionChanged() {}
  virtual void ColorChanged() { Invalidate(); }
  // Stores bounds the window reports (a user's drag, the system's own move), without moving
  // it again; fires OnResize when the size changed.
  void BoundsFromWindow(const RECT& bounds);
  void ParentFontChanged();
  void RequestParentAlign();


  RECT bounds_{};

 private:
  friend class WinWidget;
  void SetBoundsCore(const RECT& bounds, bool fromAlignment);
  // The anchors measure from the present bounds and the parent's present client size.
  void AnchorHere();
  void TellMovedOrResized(const RECT& previous);

  WinWidget* parent_ = nullptr;
  WidgetOwner* owner_ = nullptr;
  std::wstring name_;
  std::wstring caption_;
  SizeConstraints constraints_;
  Align align_ = Align::None;
  Anchors anchors_ = kDefaultAnchors;
  SIZE anchorReference_{};
  RECT anchorOrigin_{};
  bool visible_ = true;
  bool enabled_ = true;
  bool parentFont_ = true;
  FontDescription font_;
  TColor color_ = clDefault;
  std::wstring hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  LPCWSTR cursor_ = nullptr;
  TPopupMenu* popupMenu_ = nullptr;
};

}  // namespace cadrelle::widgets
