#include "foundation/integration/themed_menus.h"

#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <string>

#include "support/graphics/bitmap.h"
#include "support/graphics/borrowed_canvas.h"
#include "support/graphics/colors.h"
#include "support/keys/shortcut_text.h"
#include "support/menus/menu.h"
#include "support/menus/menu_item.h"
#include "support/menus/owner_drawn_measure.h"
#include "support/menus/popup_menu.h"
#include "support/os/theme_bindings.h"
#include "support/win/scoped_dc.h"
#include "support/windows/window_dpi.h"

namespace cadrelle {
namespace {

constexpr int kExplorerBarGutterPart = 8;  // the part and state of the gutter's background
constexpr int kExplorerBarGutterState = 1;
constexpr int kCheckMarkBitmap = 32760;  // OBM_CHECK

UINT SystemMonitorDpiAt(POINT point) {
  return GetMonitorDpi(::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), 0);
}
UINT SystemScreenDpi() { return GetSystemDpi(); }

std::atomic<ScopedMenuDpiSource::MonitorDpiAt> g_monitorDpi{&SystemMonitorDpiAt};
std::atomic<ScopedMenuDpiSource::ScreenDpi> g_screenDpi{&SystemScreenDpi};

// The menu font of the metrics at one scale, made once per scale for the process.
struct ScaledMenuFont {
  std::mutex lock;
  bool made = false;
  double scale = 0;
  bool fromMetrics = false;
  LOGFONTW font{};
};
ScaledMenuFont g_menuFont;

// The metrics as the programs read them: the structure without its padded-border field, which
// every system accepts.
bool ReadMenuMetrics(NONCLIENTMETRICSW& metrics) noexcept {
  metrics = {};
  metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
  return ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0) != FALSE;
}

// Rounded to the nearest integer, halves to even (the rounding of the designed sizes).
int Round(double value) noexcept { return static_cast<int>(std::lrint(value)); }

int Width(const RECT& r) noexcept { return r.right - r.left; }
int Height(const RECT& r) noexcept { return r.bottom - r.top; }

// A menu bar's entry.
bool IsMainItem(const TMenuItem& item) noexcept {
  const TMenuItem* parent = item.Parent();
  return parent && !parent->Parent() && dynamic_cast<const TMainMenu*>(item.GetParentMenu()) != nullptr;
}

bool IsRightToLeft(const TMenuItem& item) noexcept {
  const TMenu* menu = item.GetParentMenu();
  return menu && menu->IsRightToLeft();
}

COLORREF Inverted(COLORREF color) noexcept { return RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color)); }

SIZE TextSize(TCanvas& canvas, const std::wstring& text) {
  RECT r{};
  ::DrawTextW(canvas.Handle(), text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_SINGLELINE);
  return SIZE{Width(r), Height(r)};
}

void Fill(TCanvas& canvas, const RECT& rect, COLORREF color) {
  canvas.Brush().SetColor(static_cast<TColor>(color));
  canvas.FillRect(rect);
}

void Frame(TCanvas& canvas, const RECT& rect, COLORREF color) {
  win::Brush brush(::CreateSolidBrush(color));
  ::FrameRect(canvas.Handle(), &rect, brush.get());
}

// The item of the command id in the first listed popup that has it.
struct FoundItem {
  TPopupMenu* popup = nullptr;
  TMenuItem* item = nullptr;
};

void DrawCheckMark(TCanvas& canvas, const RECT& gutter, bool stretched, double fontScale, COLORREF colour) {
  TBitmap mark;
  if (!mark.SetHandle(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(kCheckMarkBitmap)))) return;
  const int width = stretched ? Round(mark.Width() * fontScale) : mark.Width();
  const int height = stretched ? Round(mark.Height() * fontScale) : mark.Height();
  const int left = gutter.left + (Width(gutter) - width) / 2 + 1;
  const int top = gutter.top + (Height(gutter) - height) / 2 + 1;
  // A monochrome bitmap: its dark pixels in the font colour, its light ones in the brush's.
  canvas.Font().SetColor(static_cast<TColor>(colour));
  canvas.Brush().SetColor(clMenu);
  mark.SetTransparent(true);
  if (stretched)
    canvas.StretchDraw(RECT{left, top, left + width, top + height}, mark);
  else
    canvas.Draw(left, top, mark);
}

}  // namespace

ScopedMenuDpiSource::ScopedMenuDpiSource(MonitorDpiAt monitorDpi, ScreenDpi screenDpi) noexcept
    : savedMonitor_(g_monitorDpi.exchange(monitorDpi ? monitorDpi : &SystemMonitorDpiAt)),
      savedScreen_(g_screenDpi.exchange(screenDpi ? screenDpi : &SystemScreenDpi)) {}

ScopedMenuDpiSource::~ScopedMenuDpiSource() {
  g_monitorDpi.store(savedMonitor_);
  g_screenDpi.store(savedScreen_);
}

MenuDpiScale MenuDpiScaleAt(POINT point) {
  const UINT monitorDpi = g_monitorDpi.load()(point);
  const UINT screenDpi = g_screenDpi.load()();
  MenuDpiScale scale;
  if (monitorDpi == 0) return scale;
  scale.fontScale = screenDpi ? static_cast<double>(monitorDpi) / screenDpi : 1.0;
  scale.scale = static_cast<double>(monitorDpi) / USER_DEFAULT_SCREEN_DPI;
  return scale;
}

MenuDpiScale GetMenuDpiScale(const TPopupMenu* popup) {
  POINT point{-1, -1};
  if (popup) point = popup->PopupPoint();
  if (!popup || (point.x == -1 && point.y == -1)) {
    const DWORD position = ::GetMessagePos();
    point = POINT{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  }
  return MenuDpiScaleAt(point);
}

void SelectScaledMenuFont(TCanvas& canvas, double fontScale) {
  std::lock_guard<std::mutex> guard(g_menuFont.lock);
  if (!g_menuFont.made || g_menuFont.scale != fontScale) {
    NONCLIENTMETRICSW metrics;
    g_menuFont.fromMetrics = ReadMenuMetrics(metrics);
    if (g_menuFont.fromMetrics) {
      g_menuFont.font = metrics.lfMenuFont;
      g_menuFont.font.lfHeight = Round(metrics.lfMenuFont.lfHeight * fontScale);
    }
    g_menuFont.scale = fontScale;
    g_menuFont.made = true;
  }
  const TColor colour = canvas.Font().Color();
  if (g_menuFont.fromMetrics)
    canvas.Font().SetLogFont(g_menuFont.font);
  else
    canvas.Font().AssignHandle(static_cast<HFONT>(::GetStockObject(SYSTEM_FONT)));
  canvas.Font().SetColor(colour);
}

void ScaleMenuItemSize(int& width, int& height, double fontScale) {
  NONCLIENTMETRICSW metrics;
  if (!ReadMenuMetrics(metrics)) return;
  width = Round(metrics.iMenuWidth * fontScale);
  height = Round(metrics.iMenuHeight * fontScale);
}

int ColorDistance(COLORREF a, COLORREF b) noexcept {
  const double r = static_cast<double>(GetRValue(a)) - GetRValue(b);
  const double g = static_cast<double>(GetGValue(a)) - GetGValue(b);
  const double bl = static_cast<double>(GetBValue(a)) - GetBValue(b);
  return Round(std::sqrt(r * r + g * g + bl * bl));
}

ThemedMenuColors SystemThemedMenuColors(bool themed) {
  ThemedMenuColors c{};
  c.background = ColorToRGB(clWindow);
  c.gutter = ColorToRGB(clMenu);
  c.selection = themed ? ::GetSysColor(COLOR_GRADIENTINACTIVECAPTION) : ColorToRGB(clHighlight);
  c.text = ColorToRGB(clMenuText);
  c.selectedText = themed ? ColorToRGB(clMenuText) : ColorToRGB(clHighlightText);
  c.disabledText = ColorToRGB(clGrayText);
  c.separator = ColorToRGB(clBtnShadow);
  c.disabledOutline = themed ? c.selectedText : ColorToRGB(clBtnText);
  return c;
}

void ApplyMenuContrastRule(ThemedMenuColors& c) noexcept {
  const COLORREF black = RGB(0, 0, 0);
  if (ColorDistance(c.background, c.text) < ColorDistance(c.text, black) / 10 ||
      ColorDistance(c.selection, c.selectedText) < ColorDistance(c.selectedText, black) / 10) {
    c.text = Inverted(c.background);
    c.selectedText = Inverted(c.selection);
  }
}

void ThemedMeasureMenuItem(TMenuItem& item, TCanvas& canvas, int& width, int& height, const MenuDpiScale& s) {
  const auto S = [&s](double value) { return Round(value * s.scale); };
  SelectScaledMenuFont(canvas, s.fontScale);
  const bool main = IsMainItem(item);
  if (main) ScaleMenuItemSize(width, height, s.fontScale);
  TCustomImageList* images = item.GetImageList();
  bool image = false;
  if (item.IsLine()) {
    height = S(5);
    width = -2;
  } else if (!images || (main && item.ImageIndex() < 0)) {
    width = S(22);
    height = S(16);
  } else {
    if (!main) ScaleMenuItemSize(width, height, s.fontScale);
    height = std::max(height, images->Height());
    if (item.ShownCaption().empty()) height = S(4) + images->Height();
    width = images->Width();
    image = true;
  }
  if (!main) height += S(2);
  const std::wstring caption = item.ShownCaption();
  if (!caption.empty() && !item.IsLine()) {
    if (!main && image) width += S(15);
    if (item.ShortCut() != 0) width += TextSize(canvas, ShortCutToText(item.ShortCut()) + L"mm").cx;
    width += TextSize(canvas, caption).cx;
    width += S(7);
  } else if (caption.empty() && images && (item.ImageIndex() >= 0 || !main)) {
    width += S(5) - ::GetSystemMetrics(SM_CXMENUCHECK);
  }
  if (IsRightToLeft(item)) width += S(10);
  height += S(4);
}

void ThemedDrawMenuItem(TMenuItem& item, TCanvas& canvas, const RECT& rect, bool selected, const MenuDpiScale& s,
                        HTHEME theme, const std::optional<ThemedMenuColors>& given) {
  const auto S = [&s](double value) { return Round(value * s.scale); };
  SelectScaledMenuFont(canvas, s.fontScale);
  ThemedMenuColors c = given ? *given : SystemThemedMenuColors(theme != nullptr);
  ApplyMenuContrastRule(c);
  const bool main = IsMainItem(item);
  const bool rightToLeft = IsRightToLeft(item);
  TCustomImageList* images = item.GetImageList();
  const bool enabled = item.Enabled();

  // The gutter holds the image or the check mark; the text takes the rest.
  const int gutterWidth = images ? S(22) : S(16);
  RECT gutter = rect;
  RECT text = rect;
  if (rightToLeft) {
    gutter.left = rect.right - gutterWidth;
    text.right = gutter.left;
  } else {
    gutter.right = rect.left + gutterWidth;
    text.left = gutter.right;
  }
  if (main) {
    Fill(canvas, rect, c.gutter);
    if (item.ImageIndex() < 0 && !item.HasBitmap()) text = rect;
  } else {
    Fill(canvas, text, c.background);
    if (theme && images && ThemeApi().DrawThemeBackground) {
      // Widened past the gutter so that the style's own edges stay outside it.
      RECT widened = gutter;
      if (rightToLeft) {
        widened.left -= 5;
        widened.right += 1;
      } else {
        widened.left -= 1;
        widened.right += 5;
      }
      ThemeApi().DrawThemeBackground(theme, canvas.Handle(), kExplorerBarGutterPart, kExplorerBarGutterState,
                                     &widened, &gutter);
    } else {
      Fill(canvas, gutter, c.gutter);
    }
  }

  COLORREF textColour = enabled ? c.text : c.disabledText;
  if (selected) {
    RECT whole = text;
    if (rightToLeft)
      whole.right = gutter.right;
    else
      whole.left = gutter.left;
    Fill(canvas, whole, enabled ? c.selection : c.background);
    Frame(canvas, whole, enabled ? c.selectedText : c.disabledOutline);
    if (enabled) textColour = c.selectedText;
  }

  if (images && item.ImageIndex() >= 0 && item.ImageIndex() < images->Count()) {
    const int top = rect.top + (Height(gutter) - images->Height()) / 2 + 1;
    images->Draw(canvas, gutter.left + 2, top, item.ImageIndex(), enabled);
  } else if (item.Checked()) {
    DrawCheckMark(canvas, gutter, theme != nullptr || selected, s.fontScale, c.selectedText);
  }

  if (item.IsLine()) {
    const int middle = rect.top + Height(rect) / 2;
    win::Pen pen(::CreatePen(PS_SOLID, 1, c.separator));
    HDC dc = canvas.Handle();
    const HGDIOBJ old = ::SelectObject(dc, pen.get());
    ::MoveToEx(dc, text.left + S(7), middle, nullptr);
    ::LineTo(dc, text.right - S(2), middle);
    ::SelectObject(dc, old);
    return;
  }

  const std::wstring caption = item.ShownCaption();
  if (caption.empty()) return;
  const bool barWithoutImage = main && item.ImageIndex() < 0 && !item.HasBitmap();
  text.left += barWithoutImage ? S(3) : S(4);
  canvas.Font().SetColor(static_cast<TColor>(textColour));
  TFontStyles style = canvas.Font().Style();
  if (item.Default()) style |= fsBold;
  canvas.Font().SetStyle(style);
  if (rightToLeft) {
    LOGFONTW font = canvas.Font().LogFont();
    font.lfCharSet = ARABIC_CHARSET;
    canvas.Font().SetLogFont(font);
  }
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  HDC dc = canvas.Handle();
  ::SetBkMode(dc, TRANSPARENT);
  std::wstring shown = L" " + caption;
  RECT captionRect = text;
  const UINT flags = rightToLeft ? DT_RTLREADING | DT_SINGLELINE | DT_VCENTER | DT_RIGHT : DT_SINGLELINE | DT_VCENTER;
  ::DrawTextExW(dc, shown.data(), static_cast<int>(shown.size()), &captionRect, flags, nullptr);
  if (item.ShortCut() != 0 && !main) {
    std::wstring shortcut = ShortCutToText(item.ShortCut());
    RECT keys = text;
    UINT keyFlags = DT_SINGLELINE | DT_VCENTER;
    if (rightToLeft) {
      keys.left = rect.left + S(25);
      keyFlags |= DT_LEFT;
    } else {
      keys.right = rect.right - S(15);
      keyFlags |= DT_RIGHT;
    }
    ::DrawTextExW(dc, shortcut.data(), static_cast<int>(shortcut.size()), &keys, keyFlags, nullptr);
  }
}

TThemedPopupList::~TThemedPopupList() { CloseTheme(); }

void TThemedPopupList::CloseTheme() noexcept {
  if (theme_ && ThemeApi().CloseThemeData) ThemeApi().CloseThemeData(theme_);
  theme_ = nullptr;
}

bool TThemedPopupList::DrawOrMeasure(HWND window, MenuMessage& message) {
  if ((message.Msg != WM_DRAWITEM && message.Msg != WM_MEASUREITEM) || !message.LParam) return false;
  const bool draw = message.Msg == WM_DRAWITEM;
  const auto* drawItem = reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
  auto* measureItem = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
  if ((draw ? drawItem->CtlType : measureItem->CtlType) != ODT_MENU) return false;
  const UINT id = draw ? drawItem->itemID : measureItem->itemID;
  FoundItem found;
  for (TPopupMenu* popup : ThisThreadsPopups()) {
    if (TMenuItem* item = popup->FindItem(id, TFindItemKind::fkCommand)) {
      found = {popup, item};
      break;
    }
  }
  if (!found.item) return false;
  const MenuDpiScale scale = GetMenuDpiScale(found.popup);
  if (draw) {
    BorrowedCanvas canvas(drawItem->hDC);
    ThemedDrawMenuItem(*found.item, canvas, drawItem->rcItem, (drawItem->itemState & ODS_SELECTED) != 0, scale,
                       theme_);
  } else {
    const bool measured =
        MeasureOnWindowDc(::GetDesktopWindow(), *measureItem, [&](TCanvas& canvas, int& width, int& height) {
          ThemedMeasureMenuItem(*found.item, canvas, width, height, scale);
        });
    if (!measured) return false;
  }
  message.Result = TRUE;
  return true;
}

void TThemedPopupList::WndProc(HWND window, MenuMessage& message) {
  bool answered = false;
  try {
    answered = DrawOrMeasure(window, message);
  } catch (...) {
    // A failing item must not break the menu's window.
    answered = true;
  }
  if (answered) return;
  TPopupList::WndProc(window, message);
  // The style opens with the first message that is not a draw or measure request, and again
  // when the system's style changes.
  const HWND themeWindow = Window() ? Window() : window;
  if (!themeOpened_ || message.Msg == WM_THEMECHANGED) {
    themeOpened_ = true;
    CloseTheme();
    if (ThemesAvailable() && ThemeApi().OpenThemeData) theme_ = ThemeApi().OpenThemeData(themeWindow, L"ExplorerBar");
  }
}

void UseThemedMenus() { InstallPopupList(std::make_unique<TThemedPopupList>()); }

}  // namespace cadrelle
