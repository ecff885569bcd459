#include "extension/extender/size_move_tooltip.h"

#include <commctrl.h>

#include <cstddef>
#include <string_view>

#include "extension/parts/tracking_tool_tip.h"
#include "hookengine/monitor/global_monitor_client.h"
#include "support/text/encoding.h"
#include "support/windows/window_dpi.h"
#include "support/windows/window_text.h"

namespace cadrelle::hook {
namespace {

// The widest text the tooltip is meant for (two signed five-digit values).
constexpr wchar_t kWidestText[] = L"-MMMMM M -MMMMM";
constexpr int kFallbackFontHeight = 8;

UINT DpiAt(POINT p) { return GetMonitorDpi(::MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST)); }

bool IsSystemCursor(HCURSOR cursor, const wchar_t* id) {
  return cursor && cursor == ::LoadCursorW(nullptr, id);
}

namespace tip = tracking_tool_tip;

tip::ToolInfo BaseToolInfo(HWND owner) { return tip::Tool(owner, reinterpret_cast<UINT_PTR>(owner)); }

// The status font of the non-client metrics; false when they cannot be read.
bool ReadStatusFont(LOGFONTW& font) {
#if CADRELLE_BITS == 32
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);
  if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return false;
  const LOGFONTA& a = metrics.lfStatusFont;
  font = LOGFONTW{};
  font.lfHeight = a.lfHeight;
  font.lfWidth = a.lfWidth;
  font.lfEscapement = a.lfEscapement;
  font.lfOrientation = a.lfOrientation;
  font.lfWeight = a.lfWeight;
  font.lfItalic = a.lfItalic;
  font.lfUnderline = a.lfUnderline;
  font.lfStrikeOut = a.lfStrikeOut;
  font.lfCharSet = a.lfCharSet;
  font.lfOutPrecision = a.lfOutPrecision;
  font.lfClipPrecision = a.lfClipPrecision;
  font.lfQuality = a.lfQuality;
  font.lfPitchAndFamily = a.lfPitchAndFamily;
  const std::wstring face = AnsiToWide(a.lfFaceName);
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return true;
#else
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return false;
  font = metrics.lfStatusFont;
  return true;
#endif
}

}  // namespace

int SizeMoveTooltipOffset() noexcept {
  const HCURSOR cursor = ::GetCursor();
  if (IsSystemCursor(cursor, IDC_SIZENWSE) || IsSystemCursor(cursor, IDC_SIZENESW)) return 14;
  if (IsSystemCursor(cursor, IDC_SIZEWE)) return 11;
  return 20;
}

void TSizeMoveTooltip::Show(int index, std::wstring_view caption) {
  if (index < 0 || index > 1 || lines_[index] == caption) return;
  lines_[index].assign(caption);
  Changed();
}

void TSizeMoveTooltip::Changed() {
  caption_ = lines_[0];
  if (!lines_[0].empty() && !lines_[1].empty()) caption_ += L"\r\n";
  caption_ += lines_[1];
  if (caption_.empty()) {
    Destroy();
    return;
  }
  if (Create()) Update();
}

bool TSizeMoveTooltip::Create() {
  if (window_) return true;
  window_ = tip::MakeWindow(owner_);
  if (!window_) return false;
  if (ReadStatusFont(logFont_)) {
    fontHeight_ = logFont_.lfHeight;
    POINT p{};
    ::GetCursorPos(&p);
    logFont_.lfHeight = ::MulDiv(fontHeight_, static_cast<int>(DpiAt(p)), static_cast<int>(GetSystemDpi()));
    font_.reset(::CreateFontIndirectW(&logFont_));
  } else {
    fontHeight_ = kFallbackFontHeight;
  }
  ApplyFont();
  tip::AddTool(window_, BaseToolInfo(owner_));
  return true;
}

void TSizeMoveTooltip::ApplyFont() {
  const HFONT font = font_ ? font_.get() : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
  ::SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::SendMessageW(window_, TTM_SETMAXTIPWIDTH, 0, GetTextExtent(kWidestText, font).cx);
}

void TSizeMoveTooltip::Update() {
  tip::ToolInfo info = BaseToolInfo(owner_);
  tip::SetText(window_, info, std::wstring_view(caption_));

  POINT p{};
  ::GetCursorPos(&p);
  const int dpi = static_cast<int>(DpiAt(p));
  if (font_) {
    const int height = ::MulDiv(fontHeight_, dpi, static_cast<int>(GetSystemDpi()));
    if (height != logFont_.lfHeight) {
      logFont_.lfHeight = height;
      font_.reset(::CreateFontIndirectW(&logFont_));
      ApplyFont();
    }
  }
  const bool visible = ::IsWindowVisible(window_) != FALSE;
  if (!visible) {
    ::SendMessageW(window_, TTM_TRACKPOSITION, 0, MAKELPARAM(static_cast<WORD>(-32768), static_cast<WORD>(-32768)));
    ::SendMessageW(window_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
  }
  RECT bounds{};
  ::GetWindowRect(window_, &bounds);
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  const int offset = ::MulDiv(SizeMoveTooltipOffset(), dpi, 96);
  p.y += offset;
  const RECT work = MMCGetDesktopMonitorWorkRectForPoint(p);
  if (p.x + width > work.right) p.x = work.right - width;
  if (p.y + height > work.bottom) p.y -= 2 * offset;
  ::SendMessageW(window_, TTM_TRACKPOSITION, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  if (!visible) ::ShowWindow(window_, SW_SHOWNOACTIVATE);
}

void TSizeMoveTooltip::Destroy() noexcept {
  // The window goes before the font it uses.
  if (window_ && !::DestroyWindow(window_)) ::PostMessageW(window_, WM_CLOSE, 0, 0);
  window_ = nullptr;
  font_.reset();
}

}  // namespace cadrelle::hook
