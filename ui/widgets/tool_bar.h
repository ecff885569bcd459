#pragma once
// A tool bar (the system's ToolbarWindow32) of windowless buttons. A button is a component,
// so that whoever makes it (a tool item's holder) can own it; the bar lists its buttons
// without owning them and frees the ones still on it when it goes, as a window takes its
// child windows along. Buttons, their states and the two image lists are kept by the widget,
// so a window made anew (a DPI change) shows them as they were.
//
// A button with a menu item, or with a drop-down menu whose AutoPopup is on, drops that menu
// under itself when clicked; any other button runs its OnClick. Drop-down style buttons
// (arrow part) drop their menu from the arrow and click from the rest.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/components/component.h"
#include "support/graphics/image_list.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle {
class TMenuItem;
class TPopupMenu;
}  // namespace cadrelle

namespace cadrelle::widgets {

class ToolBar;

enum class ToolButtonStyle { Button, Check, DropDown, Separator, Divider };

// Edge borders (a set) and edge styles of the bar's frame.
using EdgeBorders = std::uint8_t;
inline constexpr EdgeBorders ebLeft = 0x1;
inline constexpr EdgeBorders ebTop = 0x2;
inline constexpr EdgeBorders ebRight = 0x4;
inline constexpr EdgeBorders ebBottom = 0x8;
enum class EdgeStyle { None, Raised, Lowered };
// "[ebLeft,ebTop,...]" and "esNone", "esRaised", "esLowered"; EPropertyError otherwise.
EdgeBorders EdgeBordersFromText(std::string_view property, std::wstring_view text);
EdgeStyle EdgeStyleFromText(std::string_view property, std::wstring_view text);

class ToolButton : public TComponent {
 public:
  explicit ToolButton(TComponent* owner);

  ToolBar* Bar() const noexcept { return bar_; }
  // Puts the button on the bar at the position (clamped; -1 or past the end: last), taking
  // it off the bar it was on; nullptr takes it off.
  void SetBar(ToolBar* bar, int index = -1);
  // The position on the bar; -1 off a bar.
  int Index() const noexcept;

  ToolButtonStyle Style() const noexcept { return style_; }
  void SetStyle(ToolButtonStyle style);
  const std::wstring& Caption() const noexcept { return caption_; }
  void SetCaption(std::wstring caption);
  const std::wstring& Hint() const noexcept { return hint_; }
  void SetHint(std::wstring hint) { hint_ = std::move(hint); }
  int ImageIndex() const noexcept { return imageIndex_; }
  void SetImageIndex(int index);
  bool Enabled() const noexcept { return enabled_; }
  void SetEnabled(bool value);
  bool Visible() const noexcept { return visible_; }
  void SetVisible(bool value);
  bool Down() const noexcept { return down_; }
  void SetDown(bool value);
  bool Grouped() const noexcept { return grouped_; }
  void SetGrouped(bool value) { grouped_ = value; }
  bool AutoSize() const noexcept { return autoSize_; }
  void SetAutoSize(bool value);
  // A separator's width (pixels).
  int SeparatorWidth() const noexcept { return separatorWidth_; }
  void SetSeparatorWidth(int value);
  std::intptr_t Tag() const noexcept { return tag_; }
  void SetTag(std::intptr_t value) noexcept { tag_ = value; }

  // Neither is owned; both are forgotten when freed.
  TMenuItem* MenuItem() const noexcept { return menuItem_; }
  void SetMenuItem(TMenuItem* item);
  TPopupMenu* DropdownMenu() const noexcept { return dropdownMenu_; }
  void SetDropdownMenu(TPopupMenu* menu);

  // The click of the user: OnClick when enabled.
  void Click();
  std::function<void(ToolButton&)> OnClick;
  // The button's rectangle in the bar's client area; empty without a window or while hidden.
  RECT Rect() const;
  int CommandId() const noexcept { return commandId_; }

 protected:
  ~ToolButton() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class ToolBar;
  // What a change touches: the state bits, the image, the text, or the button's make-up.
  enum class Change { State, Image, Text, Layout };
  void Changed(Change change);
  // A property's new value; the bar shows it when it differs.
  template <typename T>
  void Assign(T& field, T value, Change change) {
    if (field == value) return;
    field = std::move(value);
    Changed(change);
  }

  ToolBar* bar_ = nullptr;
  ToolButtonStyle style_ = ToolButtonStyle::Button;
  std::wstring caption_;
  std::wstring hint_;
  int imageIndex_ = -1;
  bool enabled_ = true;
  bool visible_ = true;
  bool down_ = false;
  bool grouped_ = false;
  bool autoSize_ = false;
  int separatorWidth_ = 8;
  std::intptr_t tag_ = 0;
  TMenuItem* menuItem_ = nullptr;
  TPopupMenu* dropdownMenu_ = nullptr;
  int commandId_ = 0;
};

class ToolBar : public WinWidget {
 public:
  ToolBar();
  ~ToolBar() override;

  const std::vector<ToolButton*>& Buttons() const noexcept { return buttons_; }
  ToolButton* FindButton(int commandId) const noexcept;

  // The size asked for; the size the buttons have (ButtonSize) is the window's once it
  // exists, which may grow it for captions.
  void SetButtonSize(int width, int height);
  SIZE RequestedButtonSize() const noexcept { return buttonSize_; }
  SIZE ButtonSize() const;

  // The image lists are the bar's: made here at the size, freed with the bar or by
  // FreeImageLists. Images of a list resized by SetImageSize are kept.
  TCustomImageList& MakeImages(int width, int height);
  TCustomImageList& MakeDisabledImages(int width, int height);
  void FreeImageLists() noexcept;
  TCustomImageList* Images() const noexcept { return images_.get(); }
  TCustomImageList* DisabledImages() const noexcept { return disabledImages_.get(); }
  // Both lists to the size, each keeping its images (redrawn at the new size).
  void SetImageSize(int width, int height);

  bool Flat() const noexcept { return flat_; }
  void SetFlat(bool value);
  bool List() const noexcept { return list_; }
  void SetList(bool value);
  bool ShowCaptions() const noexcept { return showCaptions_; }
  void SetShowCaptions(bool value);
  bool Wrapable() const noexcept { return wrapable_; }
  void SetWrapable(bool value);
  bool Transparent() const noexcept { return transparent_; }
  void SetTransparent(bool value);
  // Sizes the bar to its buttons (the width only while it is not aligned to the top or bottom).
  bool AutoSize() const noexcept { return autoSize_; }
  void SetAutoSize(bool value);
  void SetEdges(EdgeBorders borders, EdgeStyle inner, EdgeStyle outer);
  EdgeBorders Borders() const noexcept { return borders_; }
  // Changes between BeginUpdate and EndUpdate reach the window once, at the end.
  void BeginUpdate() noexcept { ++updating_; }
  void EndUpdate();
  // Without a visual style for the window (a bar that is not flat).
  void SetThemeOff(bool off);
  // The size the buttons take with the edges: right and bottom of the last visible button.
  SIZE ContentSize() const;

  // Shows the button's menu under it; the chosen entry's click runs once the menu closed.
  void DropDown(ToolButton& button);

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void BoundsChanged(const RECT& previous) override;

 private:
  friend class ToolButton;
  void Insert(ToolButton* button, int index);
  void Remove(ToolButton* button) noexcept;
  void ShowSubMenu(TMenuItem& item, POINT at);
  void ButtonChanged(ToolButton& button, ToolButton::Change change);
  void Rebuild();
  void ApplyLists();
  void ApplySizes();
  void FitToButtons();
  void AddToWindow(const ToolButton& button, int index);
  TBBUTTON Describe(const ToolButton& button) const;
  bool DropsOnClick(const ToolButton& button) const;
  int NextCommandId() noexcept;
  void NcPaintEdges();

  std::vector<ToolButton*> buttons_;
  ComponentPtr<TCustomImageList> images_;
  ComponentPtr<TCustomImageList> disabledImages_;
  TChangeLink imagesLink_;
  TChangeLink disabledLink_;
  SIZE buttonSize_{23, 22};
  bool flat_ = false;
  bool list_ = false;
  bool showCaptions_ = false;
  bool wrapable_ = false;
  bool transparent_ = true;
  bool autoSize_ = false;
  bool themeOff_ = false;
  EdgeBorders borders_ = 0;
  EdgeStyle inner_ = EdgeStyle::None;
  EdgeStyle outer_ = EdgeStyle::None;
  int updating_ = 0;
  bool pending_ = false;
  int lastCommandId_ = 0;
  bool droppingDown_ = false;
};

}  // namespace cadrelle::widgets
