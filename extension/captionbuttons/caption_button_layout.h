#pragma once
// The layout of the caption buttons as a pure function: from the window's width, the frame
// offset, the width of the window's own buttons and the rule's buttons (right to left, agent 0
// the rightmost), where each button goes, which ones are squeezed into the toggle window,
// their rounded group ends, and the widths of the caption block and of the squeezed row.
#include <windows.h>

#include <vector>

#include "extension/captionbuttons/caption_button_contract.h"

namespace cadrelle::hook {

struct LayoutButton {
  int width = 0;
  bool visible = true;
  bool separator = false;
};

struct LayoutInput {
  int windowWidth = 0;
  POINT offset{};          // CalcOffset(True), scaled to the window's non-client DPI
  bool themed = false;     // a visual style is active
  int systemButtonsWidth = 0;
  int standardWidth = 0;
  int buttonsShift = 0;    // standard widths left free right of the block
  int titleBarControlsWidth = 0;  // from the window's left edge; 0 when unknown
  bool toggleEnabled = false;     // "toggle_button": every visible button goes to the toggle window
  int toggleWidth = 0;
  bool composited = false;
  bool toolWindow = false;
  bool maximized = false;
  bool verticalShiftEnabled = false;
  TVerticalShiftMode verticalShiftMode = vsmAboutSystemButtons;
  POINT drawShift{};       // the buttons' margin inside the floating window
  std::vector<LayoutButton> buttons;
};

struct PlacedButton {
  int left = kHiddenButtonLeft;
  int top = 0;
  int corner = 0;
  bool squeezed = false;
};

struct LayoutResult {
  std::vector<PlacedButton> buttons;
  PlacedButton toggle;
  bool toggleVisible = false;   // some button was squeezed
  int buttonsBlockWidth = 0;    // window width less the left end of the caption row
  int squeezedBlockWidth = 0;   // window width less the left end of the squeezed row
  // The visible buttons of each row, right to left (indexes into buttons).
  std::vector<int> captionRow, squeezedRow;
};

LayoutResult LayoutCaptionButtons(const LayoutInput& input);
// The same into a result the caller keeps: its lists keep their room, so a layout that runs at
// every frame paint allocates nothing once they have grown to the rule's buttons.
void LayoutCaptionButtons(const LayoutInput& input, LayoutResult& out);

}  // namespace cadrelle::hook
