#pragma once
// A collapsible task-pane bar: a header (icon and caption) above its children, drawn by the
// bar itself as its non-client area, so the children live in the client area below it. A
// click on the header, or Enter or Space while the bar has the focus, collapses or expands
// it (at once, no animation); collapsed, the bar is as high as its header, expanded as its
// header and its children. The selected bar's header is drawn in the highlight colours, or,
// with a style manager, in its scheme (headers in the header colour, the selected one in the
// selected button's) and its header font.
#include <windows.h>

#include "support/win/unique_handle.h"
#include "ui/widgets/event_slot.h"
#include "ui/widgets/nav_style.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

class XPBar : public WinWidget {
 public:
  XPBar();

  bool Collapsed() const noexcept { return collapsed_; }
  void SetCollapsed(bool value);
  bool Selected() const noexcept { return selected_; }
  void SetSelected(bool value);
  // Keeps a copy of the icon (null: none).
  void SetIcon(HICON icon);
  int IconSize() const noexcept { return iconSize_; }
  int HeaderHeight() const noexcept { return headerHeight_; }
  void SetHeaderHeight(int value);
  NavStyleManager* StyleManager() const noexcept { return style_.Manager(); }
  // Null: the system's colours and the bar's own font.
  void SetStyleManager(NavStyleManager* manager) { style_.Set(manager); }
  // The font the caption is drawn with.
  FontDescription CaptionFont() const;
  // The caption font's height or the icon's, whichever is larger, and the spacing above and
  // below.
  int FittingHeaderHeight() const;
  // The header's rectangle in window coordinates.
  RECT HeaderRect() const { return {0, 0, Width(), headerHeight_}; }
  RECT ClientRect() const override;
  // Toggles the collapsed state as a click on the header does.
  void Click() override;
  EventSlot<XPBar&> OnCollapsedChange;

 protected:
  void CreateParams(WindowParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void AlignControls() override;
  void CaptionChanged() override { RepaintHeader(); }

 private:
  void PaintHeader(HDC dc);
  void RepaintHeader();
  void FitHeight();

  bool collapsed_ = true;
  bool selected_ = false;
  bool pressed_ = false;
  bool fitting_ = false;
  int headerHeight_ = 26;
  int iconSize_ = 16;
  win::Icon icon_;
  NavStyleLink style_{[this] { RepaintHeader(); }};
};

}  // namespace cadrelle::widgets
