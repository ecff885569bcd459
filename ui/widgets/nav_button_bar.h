#pragma once
// The navigation bar's row (or column) of buttons over a system tool bar
// (TOOLBARCLASSNAME): each button has a caption, an image of the bar's image list, a tag
// that its owner reads, and a pressed state; all buttons are one size, the largest any of them
// needs. A click reports the button (OnButtonClick).
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/graphics/image_list.h"
#include "ui/widgets/event_slot.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

struct NavButton {
  std::wstring caption;
  std::wstring hint;
  int image = -1;
  intptr_t tag = 0;
  bool down = false;
  bool enabled = true;
};

class NavButtonBar : public WinWidget {
 public:
  NavButtonBar();

  // Options that take a new window once it exists.
  void SetVertical(bool value);
  bool Vertical() const noexcept { return vertical_; }
  void SetFlat(bool value);
  void SetList(bool value);
  void SetTransparent(bool value);
  void SetShowCaptions(bool value);
  bool ShowCaptions() const noexcept { return showCaptions_; }

  // The images the buttons show (not owned: the navigation bar's first bar owns the list both
  // of its bars show).
  void SetImages(TCustomImageList* images);
  TCustomImageList* Images() const noexcept { return images_; }

  void ClearButtons();
  // Puts the button before the existing ones.
  void InsertFirst(const NavButton& button);
  int ButtonCount() const noexcept { return static_cast<int>(buttons_.size()); }
  const NavButton& Button(int index) const { return buttons_.at(static_cast<size_t>(index)); }
  const std::vector<NavButton>& Buttons() const noexcept { return buttons_; }
  // All buttons at once (one new set of system buttons).
  void SetButtons(std::vector<NavButton> buttons);
  void SetDown(int index, bool down);
  // The button's rectangle in the bar's client area (empty without a window).
  RECT ButtonRect(int index) const;
  // The button at the point of the bar's client area, -1 for none.
  int ButtonAt(POINT point) const;

  int ButtonWidth() const noexcept { return buttonWidth_; }
  int ButtonHeight() const noexcept { return buttonHeight_; }
  // The size every button takes (0: the size the tool bar computes).
  void SetButtonSize(int width, int height);
  // The size the largest button needs for its image and caption.
  SIZE NaturalButtonSize();
  // The bar's size for all its buttons at the present button size.
  SIZE FullSize() const;

  // The index of the button being clicked, -1 between clicks.
  int ClickedButton() const noexcept { return clicked_; }
  EventSlot<NavButtonBar&, int> OnButtonClick;

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void Rebuild();
  void ApplyButtonSize();
  TBBUTTON Native(int index) const;

  std::vector<NavButton> buttons_;
  TCustomImageList* images_ = nullptr;
  bool vertical_ = false, flat_ = true, list_ = false, transparent_ = true, showCaptions_ = false;
  int buttonWidth_ = 0, buttonHeight_ = 0;
  int clicked_ = -1;
};

}  // namespace cadrelle::widgets
