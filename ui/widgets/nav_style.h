#pragma once
// The colour schemes of the navigation pane and its header strips, and the style manager they
// share. The manager follows the Windows visual style: "Luna" in "Metallic" is the silver
// scheme, "Luna" in "Homestead" the olive one, any other active style the blue one, and no
// active style (as under Wine) the standard scheme of the system colours. Panes, headers and
// task-pane bars hold a NavStyleLink to their manager: it registers with the manager, hears
// its changes, and forgets it when the manager goes first, so that neither outlives a
// pointer to the other. Colours and rules: docs/tabular.md.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "support/graphics/colors.h"
#include "ui/widgets/graphic_widget.h"

namespace cadrelle::widgets {

enum class NavTheme { Standard, XPBlue, XPSilver, XPOlive };

struct NavColors {
  TColor header;          // the header strip
  TColor headerText;
  TColor headerLine;      // the line under the header and the pane's frame
  TColor button;          // a page button
  TColor buttonSelected;  // the button of the active page
  TColor buttonText;
  TColor splitter;        // the grip between the pages and the large buttons
};

const NavColors& NavThemeColors(NavTheme theme) noexcept;

// The scheme a visual style calls for (names compared without regard to case).
NavTheme NavThemeOfVisualStyle(bool active, std::wstring_view style, std::wstring_view colorScheme) noexcept;
// The scheme of the system's visual style now (the theme binding's IsThemeActive and the
// style's file and colour names).
NavTheme CurrentNavTheme();

class NavStyleManager;

// What a manager tells the links registered with it.
class NavStyleClient {
 public:
  // The scheme or the fonts changed.
  virtual void NavStyleChanged() = 0;
  // The manager goes; the client draws with its own style from now on.
  virtual void NavStyleGone() = 0;

 protected:
  ~NavStyleClient() = default;
};

// Never shown: a component that only holds the scheme (windowless, no size).
class NavStyleManager : public GraphicWidget {
 public:
  NavStyleManager();
  ~NavStyleManager() override;

  NavTheme Theme() const noexcept { return theme_; }
  // The scheme's colours; for the blue and the standard scheme the header and pane fonts
  // become the manager's font two points larger, the other schemes leave them as they are.
  void SetTheme(NavTheme theme);
  const NavColors& Colors() const noexcept { return NavThemeColors(theme_); }
  // The font headers and panes draw their captions with; none: their own.
  const std::optional<FontDescription>& HeaderFont() const noexcept { return headerFont_; }
  // The fonts again from the manager's font (after a DPI change).
  void RefreshFonts();

  void AddClient(NavStyleClient* client);
  void RemoveClient(NavStyleClient* client) noexcept;

 private:
  void TakeFonts();
  void NotifyClients();

  NavTheme theme_ = NavTheme::Standard;
  std::optional<FontDescription> headerFont_;
  std::vector<NavStyleClient*> clients_;
};

// A widget's link to the style manager it draws with (none: the standard scheme and the
// widget's own font). The change handler runs when the manager's scheme or fonts change and
// when the manager goes.
class NavStyleLink : private NavStyleClient {
 public:
  explicit NavStyleLink(std::function<void()> changed) : changed_(std::move(changed)) {}
  NavStyleLink(const NavStyleLink&) = delete;
  NavStyleLink& operator=(const NavStyleLink&) = delete;
  ~NavStyleLink();

  NavStyleManager* Manager() const noexcept { return manager_; }
  // False when the link already pointed there.
  bool Set(NavStyleManager* manager);
  const NavColors& Colors() const noexcept;
  // The manager's header font, else the widget's own.
  FontDescription HeaderFont(const FontDescription& own) const;

 private:
  void NavStyleChanged() override { changed_(); }
  void NavStyleGone() override;

  NavStyleManager* manager_ = nullptr;
  std::function<void()> changed_;
};

}  // namespace cadrelle::widgets
