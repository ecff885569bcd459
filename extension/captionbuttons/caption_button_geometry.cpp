#include "extension/captionbuttons/caption_button_geometry.h"

#include "support/windows/window_geometry.h"

namespace cadrelle::hook {

TFormBorderStyle BorderStyleFor(DWORD style, DWORD exStyle, std::wstring_view className) {
  TFormBorderStyle result = (style & WS_THICKFRAME) ? bsSizeable : (style & WS_BORDER) ? bsSingle : bsNone;
  if ((exStyle & WS_EX_TOOLWINDOW) && className != L"EXCEL7") {
    if (result == bsSingle) result = bsToolWindow;
    else if (result == bsSizeable) result = bsSizeToolWin;
  }
  if ((exStyle & WS_EX_DLGMODALFRAME) && result == bsNone) result = bsDialog;
  return result;
}

FrameMetrics ReadFrameMetrics() noexcept {
  FrameMetrics m;
  // The structure of the newest systems, which carries the padded border width.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    m.paddedBorder = metrics.iPaddedBorderWidth;
  m.dialogFrame = {::GetSystemMetrics(SM_CXDLGFRAME), ::GetSystemMetrics(SM_CYDLGFRAME)};
  m.sizingFrame = {::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME)};
  m.cyEdge = ::GetSystemMetrics(SM_CYEDGE);
  m.buttons.button[0] = GetCaptionButtonSize(false);
  m.buttons.button[1] = GetCaptionButtonSize(true);
  m.buttons.small = {::GetSystemMetrics(SM_CXSMSIZE), ::GetSystemMetrics(SM_CYSMSIZE)};
  m.buttons.height = ::GetSystemMetrics(SM_CYSIZE);
  return m;
}

POINT CalcFrameOffset(const FrameMetrics& m, const OffsetFacts& f) noexcept {
  const int p = m.paddedBorder;
  POINT o{0, 0};
  switch (f.borderStyle) {
    case bsSingle:
      o = p == 0 ? POINT{m.dialogFrame.cx, m.dialogFrame.cy} : POINT{m.sizingFrame.cx, m.sizingFrame.cy};
      break;
    case bsDialog:
    case bsToolWindow:
      o = {m.dialogFrame.cx, m.dialogFrame.cy};
      break;
    case bsSizeable:
    case bsSizeToolWin:
      o = {m.sizingFrame.cx, m.sizingFrame.cy};
      break;
    case bsNone:
      break;
  }
  const bool toolWindow = IsToolWindowBorder(f.borderStyle);
  if (f.maximized && f.composited) {
    o.x += 4;
    o.y -= 2;
    if (f.borderStyle == bsSizeable) {
      o.x += p;
      o.y += p;
    }
    if (f.mozillaQuantumWin10) o.y += p - 3;
  } else if (o.x != 0 && o.y != 0) {
    o.x += p;
    o.y += p;
  }
  if (f.composited && !f.maximized && (!f.win10 || !toolWindow)) o.y = 0;
  if (f.liveMailHeight != 0) {
    o.x += 35;
    o.y += f.liveMailTop - 2;
  }
  if (f.relativeToFloating) o.x -= f.windowWidth - f.buttonsBlockWidth;
  if (!f.composited) {
    if (f.devenvWpfOwned) {
      if (f.themed)
        o.y -= f.maximized ? 1 : 5;
      else if (f.maximized)
        o.y += 1;
    }
    if (f.chromium) {
      if (f.maximized) o.y -= 2;
      else o.y = -1;
    } else if (f.mozilla) {
      if (f.themed && !f.maximized) o.y -= 4;
    } else if (f.officeRibbon) {
      if (f.themed && !f.maximized) o.y -= 4;
    }
  }
  if (f.win10 && !toolWindow) o.x -= 2 * m.cyEdge + (f.composited ? 0 : 2);
  return o;
}

int SystemButtonsWidthFor(const SystemButtonsFacts& f) noexcept {
  if (f.accessibilityWidth >= 0) {
    int w = f.accessibilityWidth;
    if (f.win10) {
      if (!f.composited) w -= 4;
    } else {
      if (f.composited) w -= 4;
      if (!f.composited && !f.mozilla && !f.maximized) w -= 4;
    }
    return w;
  }
  const int n = f.buttonCount, s = f.standardWidth;
  if (!f.composited || f.toolWindow) return n * s;
  switch (n) {
    case 1: return s * 133 / 100;
    case 2: return s * 217 / 100;
    case 3: return s * 3 + 1;
    default: return s;
  }
}

}  // namespace cadrelle::hook
