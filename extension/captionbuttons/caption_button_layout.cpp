#include "extension/captionbuttons/caption_button_layout.h"

namespace cadrelle::hook {
namespace {

// Corners of one row, its buttons listed right to left.
void AssignCorners(const std::vector<int>& row, const LayoutInput& in, LayoutResult& out) {
  const std::size_t n = row.size();
  auto button = [&](std::size_t k) -> PlacedButton& { return out.buttons[static_cast<std::size_t>(row[k])]; };
  auto separator = [&](std::size_t k) { return in.buttons[static_cast<std::size_t>(row[k])].separator; };
  if (n == 1) {
    button(0).corner = kCornerBoth;
    return;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const bool last = k + 1 == n;
    if (k == 0) {
      button(k).corner = kCornerRight;
    } else if (!separator(k)) {
      const bool rightIsSeparator = separator(k - 1);
      if (last) button(k).corner = rightIsSeparator ? kCornerBoth : kCornerLeft;
      else if (rightIsSeparator) button(k).corner = kCornerRight;
    }
    if (separator(k) && k > 0 && !separator(k - 1)) button(k - 1).corner |= kCornerLeft;
  }
}

}  // namespace

LayoutResult LayoutCaptionButtons(const LayoutInput& in) {
  LayoutResult out;
  LayoutCaptionButtons(in, out);
  return out;
}

void LayoutCaptionButtons(const LayoutInput& in, LayoutResult& out) {
  const std::size_t count = in.buttons.size();
  out.buttons.assign(count, PlacedButton{});
  out.toggle = PlacedButton{};
  out.toggleVisible = false;
  std::vector<int>& captionRow = out.captionRow;
  std::vector<int>& squeezedRow = out.squeezedRow;
  captionRow.clear();
  squeezedRow.clear();
  const int w = in.windowWidth;

  int r = w - 2 * in.offset.x;
  r -= in.themed ? 1 : 2;
  r -= in.systemButtonsWidth;
  const int e = r;
  r -= in.standardWidth * in.buttonsShift;
  int free = r - in.titleBarControlsWidth;

  // Squeezing.
  bool anySqueezed = false;
  int lastInCaption = -1;
  for (std::size_t i = 0; i < count; ++i) {
    const LayoutButton& b = in.buttons[i];
    if (!b.visible) continue;
    if (in.toggleEnabled || anySqueezed) {
      out.buttons[i].squeezed = anySqueezed = true;
    } else if (free < b.width) {
      out.buttons[i].squeezed = anySqueezed = true;
      if (free < in.toggleWidth)
        for (int j = lastInCaption; j >= 0 && free < in.toggleWidth; --j) {
          const std::size_t k = static_cast<std::size_t>(j);
          if (!in.buttons[k].visible || out.buttons[k].squeezed) continue;
          out.buttons[k].squeezed = true;
          free += in.buttons[k].width;
        }
    } else {
      free -= b.width;
      lastInCaption = static_cast<int>(i);
    }
  }

  if (in.composited) r += in.toolWindow ? 1 : -1;

  // Placement, right to left on two rows.
  const bool shiftDown = in.maximized && in.verticalShiftEnabled && in.verticalShiftMode == vsmAboutWindowTop;
  int captionEdge = r, squeezedEdge = e;
  for (std::size_t i = 0; i < count; ++i) {
    PlacedButton& p = out.buttons[i];
    if (!in.buttons[i].visible) {
      p.left = kHiddenButtonLeft;
      continue;
    }
    int& edge = p.squeezed ? squeezedEdge : captionEdge;
    edge -= in.buttons[i].width;
    p.left = edge;
    p.top = (!p.squeezed && shiftDown) ? in.offset.y : 0;
    if (in.composited) {
      edge += 1;
      if (!p.squeezed) {
        p.left += in.drawShift.x;
        p.top += in.drawShift.y;
      }
    }
    p.corner = 0;
    (p.squeezed ? squeezedRow : captionRow).push_back(static_cast<int>(i));
  }

  AssignCorners(captionRow, in, out);
  AssignCorners(squeezedRow, in, out);
  out.toggle.corner = kCornerBoth;
  if (anySqueezed && !captionRow.empty() && !in.buttons[static_cast<std::size_t>(captionRow.back())].separator) {
    out.toggle.corner = kCornerLeft;
    out.buttons[static_cast<std::size_t>(captionRow.back())].corner &= ~kCornerLeft;
  }

  // The toggle button, left of the caption row.
  out.toggle.left = captionEdge - in.toggleWidth;
  out.toggle.top = 0;
  if (in.composited && !in.toolWindow) out.toggle.left -= 1;
  if (shiftDown) out.toggle.top = in.offset.y;
  if (in.composited) {
    out.toggle.left += in.drawShift.x;
    out.toggle.top += in.drawShift.y;
  }
  out.toggleVisible = anySqueezed;
  if (anySqueezed) captionEdge -= in.toggleWidth;

  out.buttonsBlockWidth = w - captionEdge;
  out.squeezedBlockWidth = w - squeezedEdge;
}

}  // namespace cadrelle::hook
