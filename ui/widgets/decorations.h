#pragma once
// Containers and decorations of the widget layer's own drawing: a panel with bevels and a
// centred caption, a bevel (lines and frames), a group box (themed when visual styles are on,
// else classic), a splitter that resizes the control before it, and a picture of an icon.
#include <string>

#include "support/win/unique_handle.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/graphic_widget.h"

namespace cadrelle::widgets {

// "bvNone", "bvLowered", "bvRaised", "bvSpace".
enum class BevelCut { None, Lowered, Raised, Space };

class Panel : public Frame {
 public:
  BevelCut BevelInner() const noexcept { return inner_; }
  BevelCut BevelOuter() const noexcept { return outer_; }
  void SetBevels(BevelCut inner, BevelCut outer);

 protected:
  void PaintSelf(HDC dc) override;
  void CaptionChanged() override { Invalidate(); }

 private:
  BevelCut inner_ = BevelCut::None;
  BevelCut outer_ = BevelCut::Raised;
};

// Shapes "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine",
// "bsSpacer"; styles "bsLowered", "bsRaised".
enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };

class Bevel : public GraphicWidget {
 public:
  void SetShape(BevelShape shape);
  void SetRaised(bool raised);
  void Paint(TCanvas& canvas) override;

 private:
  BevelShape shape_ = BevelShape::Spacer;
  bool raised_ = false;
};

class GroupBox : public Frame {
 public:
  GroupBox();
  ~GroupBox() override;

 protected:
  void HandleCreated() override;
  void HandleDestroying() override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PaintSelf(HDC dc) override;
  void CaptionChanged() override { Invalidate(); }
  void EnabledChanged() override;

 private:
  void OpenTheme();
  void CloseTheme();
  void PaintThemed(HDC dc, const SIZE& text);
  void PaintClassic(HDC dc, const SIZE& text);

  HANDLE theme_ = nullptr;  // HTHEME of the class "Button"
};

class Splitter : public WinWidget {
 public:
  Splitter();
  bool Flat() const noexcept { return flat_; }
  void SetFlat(bool value);
  bool Beveled() const noexcept { return beveled_; }
  void SetBeveled(bool value);
  // The widget the splitter resizes: its sibling just before it on the side it is aligned to.
  Widget* ResizedSibling() const;
  EventSlot<Splitter&> OnMoved;

 protected:
  void CreateParams(WindowParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PaintSelf(HDC dc) override;

 private:
  bool flat_ = true;
  bool beveled_ = false;
  bool dragging_ = false;
  POINT dragStart_{};
  int startSize_ = 0;
};

class ImageBox : public GraphicWidget {
 public:
  // Keeps a copy of the icon (null: none), destroyed when replaced or gone.
  void SetIcon(HICON icon);
  HICON Icon() const noexcept { return icon_.get(); }
  void Paint(TCanvas& canvas) override;

 private:
  win::Icon icon_;
};

}  // namespace cadrelle::widgets
