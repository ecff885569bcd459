#pragma once
// The coloured strip over a page: the icon of its image list at the left and the caption
// beside it, filled with the header colour of its style manager's scheme (the standard
// scheme without one) and drawn in the manager's header font (its own font without one).
#include "support/components/component.h"
#include "support/graphics/image_list.h"
#include "ui/widgets/nav_style.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

class NavHeader : public WinWidget {
 public:
  NavHeader();

  NavStyleManager* StyleManager() const noexcept { return style_.Manager(); }
  // Null: the header's own style.
  void SetStyleManager(NavStyleManager* manager) { style_.Set(manager); }
  const NavColors& Colors() const noexcept { return style_.Colors(); }
  // The font the caption is drawn with.
  FontDescription CaptionFont() const;

  // A new list of that image size (the old one and its images go).
  TCustomImageList& NewImages(int width, int height);
  TCustomImageList* Images() const noexcept { return images_.get(); }
  int ImageIndex() const noexcept { return imageIndex_; }
  void SetImageIndex(int index);
  // Pixels between the edge, the icon and the caption, and above and below the caption.
  int Spacing() const noexcept { return spacing_; }
  void SetSpacing(int value);
  // The caption font's height and the spacing above and below it.
  int FittingHeight() const;

 protected:
  void PaintSelf(HDC dc) override;
  void CaptionChanged() override { Repaint(); }
  void FontChanged() override;

 private:
  void Repaint();

  NavStyleLink style_{[this] { Repaint(); }};
  ComponentPtr<TCustomImageList> images_;
  int imageIndex_ = -1;
  int spacing_ = 8;
};

}  // namespace cadrelle::widgets
