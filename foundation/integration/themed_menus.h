#pragma once
// Owner-drawn popup menus that follow the current visual style and the DPI of the monitor on
// which a menu opens. TThemedPopupList replaces the process's popup list (UseThemedMenus): it
// measures and draws the owner-drawn items of every listed popup itself and hands every other
// message to the popup list it derives from. Sizes are designed at 96 DPI and multiplied by
// the menu's scale, each term rounded on its own (halves to even).
#include <windows.h>
#include <uxtheme.h>

#include <optional>

#include "support/graphics/canvas.h"
#include "support/menus/popup_list.h"

namespace cadrelle {

class TMenuItem;
class TPopupMenu;

// FontScale = monitor DPI / screen DPI (the menu font and the system's menu sizes), Scale =
// monitor DPI / 96 (the designed sizes).
struct MenuDpiScale {
  double fontScale = 1.0;
  double scale = 1.0;
};

// The scales of a menu: the monitor nearest to the popup's point (the point it was last shown
// at), else to the cursor position of the last message.
MenuDpiScale GetMenuDpiScale(const TPopupMenu* popup);
MenuDpiScale MenuDpiScaleAt(POINT point);

// Replaces the DPI sources for the life of the object (tests inject monitors of other DPIs):
// the DPI of the monitor at a point, and the screen's DPI.
class ScopedMenuDpiSource {
 public:
  using MonitorDpiAt = UINT (*)(POINT point);
  using ScreenDpi = UINT (*)();
  ScopedMenuDpiSource(MonitorDpiAt monitorDpi, ScreenDpi screenDpi) noexcept;
  ScopedMenuDpiSource(const ScopedMenuDpiSource&) = delete;
  ScopedMenuDpiSource& operator=(const ScopedMenuDpiSource&) = delete;
  ~ScopedMenuDpiSource();

 private:
  MonitorDpiAt savedMonitor_;
  ScreenDpi savedScreen_;
};

// The canvas takes the menu font of the non-client metrics, its height times fontScale (the
// stock system font when the metrics cannot be read). The description is made once per scale.
void SelectScaledMenuFont(TCanvas& canvas, double fontScale);
// The system's menu width and height times fontScale; unchanged when the metrics cannot be
// read.
void ScaleMenuItemSize(int& width, int& height, double fontScale);
// The Euclidean distance of two RGB colours, rounded.
int ColorDistance(COLORREF a, COLORREF b) noexcept;

// The colours a themed item is drawn in.
struct ThemedMenuColors {
  COLORREF background;       // clWindow
  COLORREF gutter;           // clMenu (also the main menu bar)
  COLORREF selection;        // the inactive caption's gradient colour when themed, else clHighlight
  COLORREF text;             // clMenuText
  COLORREF selectedText;     // clMenuText when themed, else clHighlightText
  COLORREF disabledText;     // clGrayText
  COLORREF separator;        // clBtnShadow
  COLORREF disabledOutline;  // the selected text's colour when themed, else clBtnText
};
ThemedMenuColors SystemThemedMenuColors(bool themed);
// Text too close to its background (closer than a tenth of the text's distance from black)
// is drawn in the inverted background instead; the same for selected text on the selection.
void ApplyMenuContrastRule(ThemedMenuColors& colors) noexcept;

void ThemedMeasureMenuItem(TMenuItem& item, TCanvas& canvas, int& width, int& height, const MenuDpiScale& scale);
// theme: the "ExplorerBar" style of the list (null without visual styles); colors: the
// system's when not given.
void ThemedDrawMenuItem(TMenuItem& item, TCanvas& canvas, const RECT& rect, bool selected, const MenuDpiScale& scale,
                        HTHEME theme, const std::optional<ThemedMenuColors>& colors = std::nullopt);

class TThemedPopupList : public TPopupList {
 public:
  TThemedPopupList() = default;
  ~TThemedPopupList() override;

  HTHEME Theme() const noexcept { return theme_; }

 protected:
  void WndProc(HWND window, MenuMessage& message) override;

 private:
  bool DrawOrMeasure(HWND window, MenuMessage& message);
  void CloseTheme() noexcept;

  HTHEME theme_ = nullptr;
  bool themeOpened_ = false;
};

// Installs a TThemedPopupList as the process's popup list (the previous one is freed). Before
// the first popup menu.
void UseThemedMenus();

}  // namespace cadrelle
