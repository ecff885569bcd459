#pragma once
// The navigation pane: a stack of pages of which one is active, a header strip naming it at
// the top, and one button per page at the bottom: the first "maximized count" pages as wide
// buttons with caption and large image, the rest as small image buttons in a row below them.
// A click on a button makes its page active (OnChange). Dragging the grip above the wide
// buttons moves pages between wide and small buttons, one per wide button's height
// (OnSplitterMoved once the drag ends with another count). With a drop-down menu, a chevron
// button at the right of the small buttons' row drops it. Colours come from a style manager
// (the standard scheme without one).
#include <vector>

#include "support/components/component.h"
#include "support/menus/popup_menu.h"
#include "support/graphics/image_list.h"
#include "ui/widgets/event_slot.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/nav_style.h"

namespace cadrelle::widgets {

class NavPane;

// One page: the container of its controls, shown while it is the active page.
class NavPage : public Frame {
 public:
  ~NavPage() override;
  NavPane* Pane() const noexcept { return pane_; }
  int ImageIndex() const noexcept { return imageIndex_; }
  void SetImageIndex(int index);

 protected:
  void CaptionChanged() override;

 private:
  friend class NavPane;
  NavPane* pane_ = nullptr;
  int imageIndex_ = -1;
};

class NavPane : public WinWidget {
 public:
  NavPane();
  ~NavPane() override;

  // Appends the page (a child of the pane); a page of another pane leaves that one first.
  void AddPage(NavPage& page);
  void RemovePage(NavPage& page) noexcept;
  int PageCount() const noexcept { return static_cast<int>(pages_.size()); }
  NavPage* Page(int index) const noexcept;
  NavPage* ActivePage() const noexcept { return Page(active_); }
  int ActiveIndex() const noexcept { return active_; }
  // Shows the page; OnChange tells of it (the caller mutes it for its own changes).
  void SetActivePage(NavPage* page);
  // How many pages have a wide button, at most the page count.
  int MaximizedCount() const noexcept;
  void SetMaximizedCount(int count);

  NavStyleManager* StyleManager() const noexcept { return style_.Manager(); }
  void SetStyleManager(NavStyleManager* manager);
  const NavColors& Colors() const noexcept { return style_.Colors(); }
  // New image lists: small for the row of buttons, large for the wide buttons.
  void NewImages(int small, int large);
  TCustomImageList* SmallImages() const noexcept { return small_.get(); }
  TCustomImageList* LargeImages() const noexcept { return large_.get(); }
  // Not owned (the control keeps the menu it built); null: no chevron.
  TPopupMenu* DropdownMenu() const noexcept { return dropdown_; }
  void SetDropdownMenu(TPopupMenu* menu);
  // The chevron's rectangle in the client area; empty without a drop-down menu.
  RECT ChevronRect() const;

  // The header strip, the area of the active page, the grip, and the button of a page in the
  // client area.
  RECT HeaderRect() const;
  RECT PageArea() const;
  RECT GripRect() const;
  bool Dragging() const noexcept { return dragging_; }
  RECT ButtonRect(int index) const;
  // The page whose button is at the point, -1 for none.
  int ButtonAt(POINT client) const;

  EventSlot<NavPane&> OnChange;
  EventSlot<NavPane&> OnSplitterMoved;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void AlignControls() override;
  void PaintSelf(HDC dc) override;
  void FontChanged() override;

 private:
  friend class NavPage;
  void Repaint();
  FontDescription CaptionFont() const;
  int HeaderHeight() const;
  int WideButtonHeight() const;
  int SmallButtonHeight() const;
  // The small buttons' row shows when a page has a small button or there is a chevron.
  bool HasSmallRow() const noexcept { return MaximizedCount() < PageCount() || dropdown_; }
  void PaintButton(HDC dc, int index);
  void PaintChevron(HDC dc);
  void Drag(int y);
  void EndDrag();

  std::vector<NavPage*> pages_;
  int active_ = -1;
  int maximized_ = 0x7FFFFFFF;
  bool dragging_ = false;
  int dragFrom_ = 0, countFrom_ = 0;
  ComponentPtr<TCustomImageList> small_, large_;
  TPopupMenu* dropdown_ = nullptr;
  NavStyleLink style_{[this] { Repaint(); }};
};

}  // namespace cadrelle::widgets
