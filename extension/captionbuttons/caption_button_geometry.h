#pragma once
// The measurements of the caption-button trigger as pure functions: the window's border style,
// the frame offset that the buttons' positions are relative to (CalcOffset), and the width of
// the window's own caption buttons. The system metrics they read are one record
// (FrameMetrics), read once and kept by the trigger until the settings, the theme or the DPI
// change, so that a hit test reads no metrics.
#include <windows.h>

#include <string_view>

#include "extension/captionbuttons/caption_button_contract.h"

namespace cadrelle::hook {

TFormBorderStyle BorderStyleFor(DWORD style, DWORD exStyle, std::wstring_view className);

struct FrameMetrics {
  int paddedBorder = 0;  // iPaddedBorderWidth of the non-client metrics
  SIZE dialogFrame{};    // SM_CXDLGFRAME, SM_CYDLGFRAME
  SIZE sizingFrame{};    // SM_CXFRAME, SM_CYFRAME
  int cyEdge = 0;        // SM_CYEDGE
  CaptionButtonSizes buttons;
};
FrameMetrics ReadFrameMetrics() noexcept;

// The window's state as CalcOffset needs it.
struct OffsetFacts {
  TFormBorderStyle borderStyle = bsNone;
  bool maximized = false;
  bool composited = false;
  bool win10 = false;
  bool mozilla = false;
  bool mozillaQuantumWin10 = false;
  bool chromium = false;
  bool officeRibbon = false;  // mso.dll loaded, a ribbon child, host major above 14
  bool devenvWpfOwned = false;
  bool themed = false;
  // A Live Mail caption child: its height and its top less the window's top (0 height: none).
  int liveMailHeight = 0;
  int liveMailTop = 0;
  // With a floating window that the offset is relative to (not ignored): the window's width
  // and the block's width.
  bool relativeToFloating = false;
  int windowWidth = 0;
  int buttonsBlockWidth = 0;
};
POINT CalcFrameOffset(const FrameMetrics& metrics, const OffsetFacts& facts) noexcept;

// Width the window's own caption buttons take: from the accessibility measurement when
// accessibilityWidth >= 0 and usable, else from their count.
struct SystemButtonsFacts {
  int buttonCount = 0;  // GetCaptionButtonCount
  int standardWidth = 0;
  bool composited = false;
  bool toolWindow = false;
  bool maximized = false;
  bool win10 = false;
  bool mozilla = false;
  // The measured width, or -1 when there is none to use.
  int accessibilityWidth = -1;
};
int SystemButtonsWidthFor(const SystemButtonsFacts& facts) noexcept;

}  // namespace cadrelle::hook
