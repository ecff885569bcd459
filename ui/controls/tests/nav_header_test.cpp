// The style manager and the header strip: the scheme follows the visual style the theme
// functions report (replaced by the test's own), the header takes the manager's font for the
// blue and standard schemes and its own otherwise, its height follows that font, and the
// strip on the screen is the scheme's colour with the page's icon at its left.
#include <gtest/gtest.h>

#include <mutex>

#include "support/os/theme_bindings.h"
#include "support/tests/helpers/screen_pixels.h"
#include "ui/controls/navigation/nav_registration.h"
#include "ui/controls/tests/control_fixture.h"
#include "ui/controls/tests/inline_icon.h"
#include "ui/core/commands/ui_command.h"
#include "ui/widgets/nav_header.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle::controltest {
namespace {

struct VisualStyle {
  BOOL active;
  const wchar_t* file;
  const wchar_t* colour;
};
const VisualStyle* reported = nullptr;

BOOL WINAPI FakeIsThemeActive() { return reported->active; }
HRESULT WINAPI FakeThemeName(LPWSTR file, int fileChars, LPWSTR colour, int colourChars, LPWSTR size, int sizeChars) {
  if (!reported->active) return E_FAIL;
  ::lstrcpynW(file, reported->file, fileChars);
  ::lstrcpynW(colour, reported->colour, colourChars);
  if (size && sizeChars > 0) size[0] = L'\0';
  return S_OK;
}

// The theme functions answer as the visual style would while the object lives.
class ReportedStyle {
 public:
  explicit ReportedStyle(const VisualStyle& style)
      : active_("IsThemeActive", reinterpret_cast<FARPROC>(&FakeIsThemeActive)),
        name_("GetCurrentThemeName", reinterpret_cast<FARPROC>(&FakeThemeName)) {
    reported = &style;
  }

 private:
  ScopedThemeFunction active_, name_;
};

class NavHeader : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    static std::once_flag once;
    std::call_once(once, [] { RegisterNavigationClasses(); });
    BindThemeFunctions();
    if (!ThemesAvailable()) GTEST_SKIP() << "no visual-styles library to bind";
  }
  void TearDown() override {
    if (window && window->IsAttached()) DetachRoot(window.get());
    ControlTest::TearDown();
  }
  // A window with a style manager and a header strip linked to it; the header's own font is
  // one point larger (9) than the default, so that it differs from the manager's 8 + 2.
  void Open(const char* headerParams = "") {
    window = MakeWindow("test_uiwindow{Left=40\\Top=40\\Width=360\\Height=200}");
    manager = AddControl(window.get(), "navpanelstylemanager", "style");
    header = AddControl(window.get(),
                        std::string("navpanelheader{Align=alTop\\FontSize=+1\\StyleManager=../style\\Caption=General") +
                            headerParams + "}",
                        "header");
    AttachRoot(window.get());
    window->Realize();
  }
  widgets::NavHeader& Strip() { return dynamic_cast<widgets::NavHeader&>(*header->GetControl()); }
  widgets::NavStyleManager& Manager() { return dynamic_cast<widgets::NavStyleManager&>(*manager->GetControl()); }
  void ThemeChanged() {
    RefPtr<TUICommand> command = TAbstractObject::Create<TUICommand>();
    command->SetName("ThemeChanged");
    manager->ExecuteCommand(command.get(), nullptr);
    EXPECT_EQ(command->GetHandled(), -1);
  }

  RefPtr<TStandInWindow> window;
  RefPtr<TUIControl> manager, header;
};

TEST_F(NavHeader, TheSchemeFollowsTheVisualStyleAndDecidesTheHeaderFont) {
  using widgets::NavTheme;
  const wchar_t* luna = L"C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles";
  const struct {
    VisualStyle style;
    NavTheme theme;
  } cases[] = {
      {{FALSE, L"", L""}, NavTheme::Standard},
      {{TRUE, luna, L"NormalColor"}, NavTheme::XPBlue},
      {{TRUE, luna, L"Metallic"}, NavTheme::XPSilver},
      {{TRUE, L"C:\\Themes\\luna.MSSTYLES", L"homestead"}, NavTheme::XPOlive},
      {{TRUE, L"C:\\Themes\\Royale.msstyles", L"Metallic"}, NavTheme::XPBlue},
      {{TRUE, L"C:\\Themes\\aero.msstyles", L"Homestead"}, NavTheme::XPBlue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.style.file << " " << c.style.colour << " active " << c.style.active);
    ReportedStyle style(c.style);
    Open();
    EXPECT_EQ(Manager().Theme(), c.theme);
    EXPECT_EQ(&Strip().Colors(), &widgets::NavThemeColors(c.theme));
    const bool managerFont = c.theme == NavTheme::Standard || c.theme == NavTheme::XPBlue;
    EXPECT_EQ(Strip().CaptionFont().size, managerFont ? 10 : 9) << "the manager's 8 points + 2, else the header's own";
    const int fontHeight = widgets::MeasureText(Strip().CaptionFont(), 96, L"").cy;
    EXPECT_EQ(header->GetHeight(), fontHeight + 16);
    EXPECT_EQ(header->GetMinHeight(), fontHeight + 16);
    EXPECT_EQ(Strip().Height(), fontHeight + 16);
    DetachRoot(window.get());
  }
}

TEST_F(NavHeader, ThemeChangedSelectsAgainAndAPathToNoManagerLeavesTheOwnStyle) {
  const VisualStyle silver{TRUE, L"C:\\Themes\\Luna.msstyles", L"Metallic"}, blue{TRUE, L"C:\\Themes\\Luna.msstyles", L"NormalColor"};
  {
    ReportedStyle style(silver);
    Open();
  }
  ASSERT_EQ(Manager().Theme(), widgets::NavTheme::XPSilver);
  {
    ReportedStyle style(blue);
    ThemeChanged();
  }
  EXPECT_EQ(Manager().Theme(), widgets::NavTheme::XPBlue);
  EXPECT_EQ(Strip().CaptionFont().size, 10);
  // The header asks for its size again only when its link changes.
  header->SetParam("StyleManager", Value(std::string("../nothing")));
  EXPECT_EQ(Strip().StyleManager(), nullptr);
  EXPECT_EQ(&Strip().Colors(), &widgets::NavThemeColors(widgets::NavTheme::Standard));
  EXPECT_EQ(Strip().CaptionFont().size, 9);
  EXPECT_EQ(header->GetHeight(), widgets::MeasureText(Strip().CaptionFont(), 96, L"").cy + 16);
  header->SetParam("StyleManager", Value(std::string("../style")));
  EXPECT_EQ(Strip().StyleManager(), &Manager());
  // The manager going first leaves the header drawing on its own.
  RefPtr<IBOMObject>(manager.get()).Query<IBOMObjectSlave>()->Detach();
  EXPECT_EQ(Strip().StyleManager(), nullptr);
  ::UpdateWindow(Strip().Handle());
}

TEST_F(NavHeader, TheStripIsTheSchemesColourWithTheIconAtItsLeft) {
  const std::string icon = InlineIcon(0xFF0000);
  const VisualStyle homestead{TRUE, L"C:\\Themes\\Luna.msstyles", L"Homestead"};
  ReportedStyle style(homestead);
  Open();
  header->SetParam("IconValue", Value(icon));
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const auto colourAt = [&](int x, int y) {
    ::RedrawWindow(window->GetForm()->HandleIfExists(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    POINT p{x, y};
    ::ClientToScreen(Strip().Handle(), &p);
    const auto settled = testing::SettledScreen(RECT{p.x, p.y, p.x + 1, p.y + 1});
    return settled && !settled->empty() ? (*settled)[0] : 0xFFFFFFFFu;
  };
  const auto strip = [&] {
    RECT r{};
    ::GetWindowRect(Strip().Handle(), &r);
    return r;
  };
  const auto olive = ScreenRgb(widgets::NavThemeColors(widgets::NavTheme::XPOlive).header);
  EXPECT_EQ(colourAt(Strip().Width() - 20, 3), olive);
  EXPECT_EQ(colourAt(4, Strip().Height() / 2), olive);
  const testing::ColourFound red = testing::FindColour(strip(), 0xFF0000);
  EXPECT_EQ(red.count, 256) << "the whole 16-pixel icon";
  EXPECT_EQ(red.bounds.left - strip().left, 8) << "8 pixels in";
  EXPECT_EQ(red.bounds.top - strip().top, (Strip().Height() - 16) / 2) << "in the middle";

  header->SetParam("StyleManager", Value(std::string("")));
  EXPECT_EQ(colourAt(Strip().Width() - 20, 3), ScreenRgb(widgets::NavThemeColors(widgets::NavTheme::Standard).header));
  header->SetParam("IconValue", Value());
  colourAt(0, 0);
  EXPECT_EQ(testing::FindColour(strip(), 0xFF0000).count, 0) << "the icon is gone";
}

TEST_F(NavHeader, ADpiChangeRemakesTheImagesAndTheSpacing) {
  Open();
  header->SetParam("IconValue", Value(InlineIcon(0xFF0000)));
  HWND form = window->GetForm()->HandleIfExists();
  RECT suggested;
  ::GetWindowRect(form, &suggested);
  ::SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  ASSERT_EQ(window->GetForm()->FormPixelsPerInch(), 144);
  ASSERT_TRUE(Strip().Images());
  EXPECT_EQ(Strip().Images()->Width(), 24);
  EXPECT_EQ(Strip().Images()->Count(), 1) << "the icon loaded again at the new size";
  EXPECT_EQ(Strip().ImageIndex(), 0);
  EXPECT_EQ(Strip().Spacing(), 12);
}

TEST_F(NavHeader, WithoutAVisualStyleTheSchemeIsTheStandardOne) {
  // What the system reports (under Wine no visual style is active).
  const bool active = ThemeApi().IsThemeActive && ThemeApi().IsThemeActive();
  Open();
  if (!active) EXPECT_EQ(Manager().Theme(), widgets::NavTheme::Standard);
  else EXPECT_NE(Manager().Theme(), widgets::NavTheme::Standard);
}

}  // namespace
}  // namespace cadrelle::controltest
