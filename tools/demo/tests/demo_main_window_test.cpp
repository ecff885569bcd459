// The configuration program's main window against the real center, by SendInput only: a window
// of the test ("the subject") that no rule of the demo document names is excluded from the
// default rule, gets a rule added from the rule list that minimizes it to the notification
// area, then a second rule of equal weight without that action, moved above the first; the
// center's own icon is switched off in the options; and closing the window with changes not
// applied asks first. Each change is checked on what the subject window or the notification area
// does once the center has published the saved rules anew.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "foundation/base/registry_routines.h"
#include "support/os/child_process.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"
#include "tools/demo/demo_setup.h"
#include "tools/demo/tests/demo_end_to_end.h"
#include "tools/testwindow/testwindow_icon.h"

namespace cadrelle {
namespace {

using namespace demotest;

constexpr wchar_t kSubjectCaption[] = L"Cadrelle subject window";
constexpr wchar_t kCaptionCriterion[] = L"Window ca&ption";
constexpr wchar_t kTrayMinimizeBox[] = L"The &minimize button minimizes to an icon:";
constexpr wchar_t kTrayIconBox[] = L"Show the icon in the notification area";
constexpr wchar_t kCenterSettingsKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center";

// ---- another process's tree view ---------------------------------------------------------------

// The nodes of another process's tree view.
class RemoteTreeView : public RemoteControl {
 public:
  explicit RemoteTreeView(HWND tree) : RemoteControl(tree, kBytes) {}

  // The shown node of that text, depth first; null when there is none.
  HTREEITEM Find(const std::wstring& text) { return Find(Next(nullptr, TVGN_ROOT), text); }
  // The node's text in screen coordinates.
  RECT Rect(HTREEITEM node) {
    RECT rect{};
    if (!Put(node) || !Send(TVM_GETITEMRECT, TRUE, Buffer())) return rect;
    Read(0, &rect, sizeof rect);
    ::MapWindowPoints(Control(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  bool Selected(HTREEITEM node) const {
    return node && reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_CARET, 0)) == node;
  }

 private:
  static constexpr int kTextChars = 256;
  static constexpr SIZE_T kBytes = sizeof(TVITEMW) + (kTextChars + 1) * sizeof(wchar_t);

  HTREEITEM Next(HTREEITEM node, WPARAM relation) const {
    return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(node)));
  }
  std::wstring Text(HTREEITEM node) {
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.cchTextMax = kTextChars;
    item.pszText = static_cast<wchar_t*>(At(sizeof(TVITEMW)));
    if (!Put(item) || !Send(TVM_GETITEMW, 0, Buffer())) return {};
    wchar_t text[kTextChars + 1] = {};
    Read(sizeof(TVITEMW), text, kTextChars * sizeof(wchar_t));
    return text;
  }
  HTREEITEM Find(HTREEITEM first, const std::wstring& text) {
    for (HTREEITEM node = first; node; node = Next(node, TVGN_NEXT)) {
      if (Text(node) == text) return node;
      if (HTREEITEM below = Find(Next(node, TVGN_CHILD), text)) return below;
    }
    return nullptr;
  }
};

// ---- the windows' controls ---------------------------------------------------------------------

struct ChildrenOfClass {
  const wchar_t* className;
  std::vector<HWND> found;
};

BOOL CALLBACK AddShownChildOfClass(HWND child, LPARAM param) {
  auto& search = *reinterpret_cast<ChildrenOfClass*>(param);
  wchar_t name[64] = {};
  ::GetClassNameW(child, name, 64);
  if (::lstrcmpiW(name, search.className) == 0 && ::IsWindowVisible(child)) search.found.push_back(child);
  return TRUE;
}

// The window's shown children of the class, in the order the system lists them.
std::vector<HWND> ShownChildren(HWND parent, const wchar_t* className) {
  ChildrenOfClass search{className, {}};
  ::EnumChildWindows(parent, &AddShownChildOfClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The shown sibling window nearest below the window (the next bar of the navigation column).
HWND BarBelow(HWND bar) {
  RECT own{};
  ::GetWindowRect(bar, &own);
  HWND below = nullptr;
  LONG top = LONG_MAX;
  for (HWND sibling = ::GetWindow(bar, GW_HWNDFIRST); sibling; sibling = ::GetWindow(sibling, GW_HWNDNEXT)) {
    RECT place{};
    ::GetWindowRect(sibling, &place);
    if (sibling == bar || !::IsWindowVisible(sibling) || place.top < own.bottom - 1 || place.top >= top) continue;
    below = sibling;
    top = place.top;
  }
  return below;
}

// The row of the list whose first column reads the text; -1 when none does.
int RowOf(RemoteListView& list, const std::wstring& text) {
  for (int row = 0; row < list.Count(); ++row)
    if (list.Text(row, 0) == text) return row;
  return -1;
}

std::string Rows(RemoteListView& list) {
  std::string rows;
  for (int row = 0; row < list.Count(); ++row) rows += " \"" + WideToUtf8(list.Text(row, 0)) + "\"";
  return rows.empty() ? " (none)" : rows;
}

bool RowSelected(HWND list, int row) {
  DWORD_PTR state = 0;
  return ::SendMessageTimeoutW(list, LVM_GETITEMSTATE, row, LVIS_SELECTED, SMTO_NORMAL, 5000, &state) &&
         (state & LVIS_SELECTED) != 0;
}

// ---- the fixture --------------------------------------------------------------------------------

class MainWindowEndToEnd : public DemoEndToEnd {
 protected:
  void TearDown() override {
    if (HasFailure()) std::printf("---- WindowRules.ini ----\n%s\n", Rules().c_str());
    DemoEndToEnd::TearDown();
  }

  // The subject: a demo program whose caption no rule of the demo document names, so that it
  // starts under the default rule.
  void StartSubject() {
    const HWND subject = StartDemoWindow(kSubjectCaption);
    ASSERT_TRUE(subject) << "the subject did not show its window";
    // Small, above every other window and below the controls the case uses: the configuration
    // program's windows would cover it whole, and clicks reach only what shows.
    ::SetWindowPos(subject, HWND_TOPMOST, 230, 420, 440, 90, SWP_NOACTIVATE);
    ExpectRule("DefaultWindowRule");
  }
  HWND Subject() const { return demos_.back().window; }

  // The subject's item in the center's window registry names the rule.
  void ExpectRule(const std::string& rule) {
    std::optional<Params> item;
    EXPECT_TRUE(WaitUntil([&] {
      item = WindowItemParams(Subject());
      return item && (*item)["window_rule_name"] == rule;
    })) << "the subject's registry item: " << Describe(item);
  }
  // An excluded window has no item: the center answers, and the subject is not registered.
  void ExpectNoItem() {
    std::optional<Params> item;
    EXPECT_TRUE(WaitUntil([&] {
      const auto answer = testing::QueryWindowParams(Subject());
      item = answer && *answer ? WindowItemParams(Subject()) : std::nullopt;
      return answer && !*answer;
    })) << "the subject's registry item: " << Describe(item);
  }

  // What the subject's minimize button does once the center published the saved rules anew.
  bool SubjectMinimizes(bool toTray) {
    return MinimizeTurns(toTray, Subject(), [this](HWND window) { return Activate(window); });
  }

  // Whether the subject shows the rule's caption buttons (the default skin's glyphs of the
  // minimize action and of the rule settings) or none, once it is the active window: an
  // inactive caption draws them in another colour.
  // A failure says which part was missing, with a screenshot of that moment.
  ::testing::AssertionResult SubjectShowsButtons(bool shown) {
    const std::string step = shown ? "subject_buttons_missing" : "subject_buttons_kept";
    if (!Activate(Subject()))
      return ::testing::AssertionFailure()
             << "the subject did not come to the front: at its middle "
             << WindowName(::GetAncestor(::WindowFromPoint(Middle(Subject())), GA_ROOT)) << ", in front "
             << WindowName(::GetForegroundWindow()) << "; screenshot " << WideToUtf8(KeepScreenshot(step));
    RECT strip{};
    if (WaitUntil([&] {
          strip = ButtonStrip(Subject());
          if (!shown) return strip.right > strip.left && Glyphs(strip).empty();
          return GlyphOf(strip, kTrayGlyphPixels) && GlyphOf(strip, kSettingsGlyphPixels);
        }))
      return ::testing::AssertionSuccess();
    std::string clusters;
    for (const Glyph& glyph : Glyphs(strip)) clusters += " " + std::to_string(glyph.pixels);
    return ::testing::AssertionFailure()
           << "the caption strip (" << strip.left << "," << strip.top << ")-(" << strip.right << "," << strip.bottom
           << ") shows black clusters of" << (clusters.empty() ? " none" : clusters)
           << " pixels (the tray arrow has " << kTrayGlyphPixels << ", the gear " << kSettingsGlyphPixels
           << "); in front " << WindowName(::GetForegroundWindow()) << "; screenshot "
           << WideToUtf8(KeepScreenshot(step));
  }

  std::string Rules() const { return ReadFile(config_ + L"WindowRules.ini"); }
  bool RulesChangedFrom(const std::string& before) const {
    return WaitUntil([&] { return Rules() != before; });
  }

  // The configuration program started as a user starts it, its main window shown.
  HWND OpenMainWindow() {
    config_program_ = Start(program_ + demo::kConfigProgram, L"");
    if (!config_program_) return nullptr;
    ExpectTreeBits(config_program_->Process(), "the configuration program");
    HWND window = nullptr;
    WaitUntil([&] { return (window = ShownWindowOf(config_program_->Pid(), kMainWindowCaption)) != nullptr; });
    return window;
  }

  // The window brought to the front by a click on its caption left of the middle (where no
  // button of a rule sits), or, for the subject, on its plain client area (two clicks on a
  // caption in a row would maximize the window).
  bool Activate(HWND window) {
    if (::GetForegroundWindow() == window) return true;
    RECT frame{};
    ::GetWindowRect(window, &frame);
    const POINT point = window == Subject() ? Middle(window)
                                            : POINT{frame.left + (frame.right - frame.left) / 3,
                                                    frame.top + ::GetSystemMetrics(SM_CYFRAME) +
                                                        ::GetSystemMetrics(SM_CYCAPTION) / 2};
    return ::GetAncestor(::WindowFromPoint(point), GA_ROOT) == window &&
           ClickFor(point, [&] { return ::GetForegroundWindow() == window; });
  }

  // A click on the control that gives it the focus, its window brought to the front first.
  bool Focus(HWND control) {
    return Activate(::GetAncestor(control, GA_ROOT)) && ClickFor(Middle(control), [&] { return Focused(control); });
  }

  // A click on a check box until it shows the state. A box already in that state is not
  // clicked: the click is handled after the first look at the box, which would still see the
  // old state, and the click would switch it away unseen.
  static bool SwitchTo(HWND box, bool on) {
    return Checked(box) == on || ClickFor(Middle(box), [&] { return Checked(box) == on; });
  }

  // The check box of the criterion and the edit beside it: the box switched on, the text typed
  // into the empty edit.
  void TypeCriterion(HWND window, const wchar_t* criterion, const std::wstring& text) {
    HWND box = nullptr, edit = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      box = ShownChild(window, L"Button", criterion);
      edit = box ? EditBeside(window, box) : nullptr;
      return edit != nullptr;
    })) << "no criterion \"" << WideToUtf8(criterion) << "\"";
    ASSERT_TRUE(SwitchTo(box, true)) << "the criterion's check box did not switch on";
    ASSERT_TRUE(Focus(edit)) << "the criterion's edit does not take the focus";
    ASSERT_TRUE(ControlText(edit).empty()) << WideToUtf8(ControlText(edit));
    TypeText(text);
    ASSERT_TRUE(WaitUntil([&] { return ControlText(edit) == text; }))
        << "the criterion reads \"" << WideToUtf8(ControlText(edit)) << "\"";
  }

  // The visible list of the main window (the panel on the right shows one).
  static HWND ShownList(HWND window) {
    HWND list = nullptr;
    WaitUntil([&] {
      const std::vector<HWND> lists = ShownChildren(window, L"SysListView32");
      list = lists.size() == 1 ? lists.front() : nullptr;
      return list != nullptr;
    });
    return list;
  }

  // A node of one of the navigation trees clicked until it is selected.
  static bool SelectNode(HWND window, const std::wstring& text) {
    for (HWND tree : ShownChildren(window, L"SysTreeView32")) {
      RemoteTreeView nodes(tree);
      const HTREEITEM node = nodes.Find(text);
      if (!node) continue;
      const RECT place = nodes.Rect(node);
      return ClickFor(POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2},
                      [&] { return nodes.Selected(node); });
    }
    return false;
  }

  // A new rule from the rule list (Ins): its window opens; its caption criterion typed, the
  // tray minimize switched as asked, and OK. The rules are saved.
  void AddRule(HWND mainWindow, bool trayMinimize) {
    const HWND list = ShownList(mainWindow);
    ASSERT_TRUE(list) << "no rule list in the main window";
    ASSERT_TRUE(Focus(list)) << "the rule list does not take the focus";
    const std::string before = Rules();
    TypeKeys({VK_INSERT});
    HWND window = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (window = ShownWindowOf(config_program_->Pid(), kRuleWindowCaption)) != nullptr; }))
        << "Ins in the rule list opened no rule window";
    // The window shows before its controls got the new rule's values: the rule is enabled.
    ASSERT_TRUE(WaitUntil([&] {
      const HWND enabled = ShownChild(window, L"Button", L"&Enabled");
      return enabled && Checked(enabled);
    })) << "the rule's window does not show the new rule";
    TypeCriterion(window, kCaptionCriterion, kSubjectCaption);
    HWND tray = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (tray = ShownChild(window, L"Button", kTrayMinimizeBox)) != nullptr; }));
    ASSERT_TRUE(SwitchTo(tray, trayMinimize)) << "the tray check box did not switch";
    HWND ok = ShownChild(window, L"Button", L"OK");
    ASSERT_TRUE(ok);
    ASSERT_TRUE(ClickFor(Middle(ok), [&] { return !::IsWindow(window) || !::IsWindowVisible(window); }))
        << "OK left the rule's window open";
    // The closing window hides first and hands the activation to the main window only at its
    // end. Under Wine the window that takes the focus then is raised on the screen above every
    // other one, even above the topmost subject brought to the front meanwhile: clicked before
    // that hand-over, the subject stays the active window yet shows covered.
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(window) && ::GetForegroundWindow() == mainWindow; }))
        << "the closed rule's window did not give the activation back to the main window; in front "
        << WindowName(::GetForegroundWindow());
    ASSERT_TRUE(RulesChangedFrom(before)) << "OK did not save the rules";
  }

  // Apply in the main window; the rules document saved (when it is to change).
  void Apply(HWND mainWindow) {
    HWND apply = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (apply = ShownChild(mainWindow, L"Button", L"Apply")) != nullptr; }));
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(apply) != FALSE; })) << "Apply is disabled: nothing changed";
    ASSERT_TRUE(ClickFor(Middle(apply), [&] { return !::IsWindowEnabled(apply); })) << "Apply stays enabled";
  }

  std::unique_ptr<ChildProcess> config_program_;
};

TEST_F(MainWindowEndToEnd, MainWindowEditsReachTheCenterAndAClosingWithChangesAsks) {
  // The program finds the configuration folder in the registry only, as `make run` writes it.
  ScopedRegistryValue location({HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation"});
  ScopedRegistryValue trayIcon({HKEY_CURRENT_USER, kCenterSettingsKey, L"TrayIcon"});
  std::wstring folder = config_;
  folder.pop_back();
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation", folder));
  RegistryDeleteValue(HKEY_CURRENT_USER, kCenterSettingsKey, L"TrayIcon");
  const DWORD centerColour = testing::ProgramIconBodyColour(program_ + demo::kCenterProgram);
  ASSERT_NE(centerColour, 0xFFFFFFFFu) << "the center's program icon cannot be read";
  const auto centerIconShown = [&] { return testing::FindColour(TaskbarRect(), centerColour).count >= 60; };
  ASSERT_TRUE(StartCenter()) << "the center did not report running";
  ASSERT_TRUE(WaitUntil([] { return Taskbar() != nullptr; })) << "no taskbar on the virtual desktop";
  ASSERT_TRUE(WaitUntil(centerIconShown)) << "the center's icon is not in the notification area";
  StartSubject();
  ASSERT_FALSE(HasFatalFailure());
  // The default rule gives every window its caption buttons; its minimize stays the system's.
  ASSERT_TRUE(SubjectShowsButtons(true)) << "the default rule's buttons are missing";
  ASSERT_TRUE(SubjectMinimizes(false)) << "the default rule hides the subject behind an icon";

  const HWND mainWindow = OpenMainWindow();
  ASSERT_TRUE(mainWindow) << "the configuration program showed no main window";
  {
    // Nothing changed yet: Apply is disabled.
    HWND apply = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (apply = ShownChild(mainWindow, L"Button", L"Apply")) != nullptr; }));
    EXPECT_FALSE(::IsWindowEnabled(apply)) << "the main window opens with changes to apply";
  }

  // Excluded windows: a new exclusion (Ins in its list) with the subject's caption, Apply: the
  // subject leaves the default rule and its buttons go.
  {
    ASSERT_TRUE(SelectNode(mainWindow, L"Excluded windows")) << "no node \"Excluded windows\"";
    const HWND list = ShownList(mainWindow);
    ASSERT_TRUE(list) << "no list of excluded windows";
    RemoteListView rows(list);
    ASSERT_TRUE(rows.Valid());
    const int before = rows.Count();
    ASSERT_TRUE(Focus(list)) << "the list of excluded windows does not take the focus";
    TypeKeys({VK_INSERT});
    ASSERT_TRUE(WaitUntil([&] { return rows.Count() == before + 1; })) << "Ins added no exclusion:" << Rows(rows);
    int added = -1;
    ASSERT_TRUE(WaitUntil([&] { return (added = RowOf(rows, L"Excluded window 1")) >= 0; })) << Rows(rows);
    const RECT row = rows.RowRect(added);
    ASSERT_TRUE(ClickFor(POINT{row.left + 40, (row.top + row.bottom) / 2}, [&] { return RowSelected(list, added); }))
        << "the new exclusion cannot be selected";
    TypeCriterion(mainWindow, kCaptionCriterion, kSubjectCaption);
    ASSERT_FALSE(HasFatalFailure());
    const std::string rules = Rules();
    Apply(mainWindow);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RulesChangedFrom(rules)) << "Apply did not save the exclusion";
    ExpectNoItem();
    EXPECT_TRUE(SubjectShowsButtons(false)) << "the excluded subject keeps its buttons";
    KeepScreenshot("main_window_exclusion");
  }

  // A rule added in the rule list for the subject's caption, its minimize to the tray: the rule
  // comes before the default rule's exclusions, and the subject goes to the tray.
  ASSERT_TRUE(SelectNode(mainWindow, L"Window rules")) << "no node \"Window rules\"";
  AddRule(mainWindow, true);
  ASSERT_FALSE(HasFatalFailure());
  ExpectRule("Window rule 1");
  EXPECT_TRUE(SubjectShowsButtons(true)) << "the added rule's buttons are missing";
  EXPECT_TRUE(SubjectMinimizes(true)) << "the added rule does not hide the subject behind an icon";

  // A second rule of equal weight without the tray minimize: the first rule in the list's order
  // still wins; moved above it (Ctrl+Up) and applied, the second one takes the subject.
  AddRule(mainWindow, false);
  ASSERT_FALSE(HasFatalFailure());
  {
    const HWND list = ShownList(mainWindow);
    ASSERT_TRUE(list);
    RemoteListView rows(list);
    // The new rule shows last (the list sorts by the rules' places). The program sorts the
    // rows anew once the places changed, a message later, so for a moment they stand in
    // their former order ("Window rule 2" above "Window rule 1"), and a walk of the rows across
    // that sort can miss a row. The rows' places are taken only from a walk that reads the
    // whole list in its final order: a place read across the sort sent both clicks below to
    // the first rule's row, a double-click that opened its window or left it chosen.
    const std::string added = R"( "Cadrelle demo" "Window rule 1" "Window rule 2")";
    ASSERT_TRUE(WaitUntil([&] { return Rows(rows) == added; })) << Rows(rows);
    const int first = 1, second = 2;
    ExpectRule("Window rule 1");
    // The first rule chosen, then the second: each click changes the selection, so the list's
    // current rule follows the clicks.
    for (const int chosen : {first, second}) {
      const RECT row = rows.RowRect(chosen);
      ASSERT_TRUE(ClickFor(POINT{row.left + 40, (row.top + row.bottom) / 2}, [&] {
        return RowSelected(list, chosen) && !RowSelected(list, chosen == first ? second : first);
      })) << "row " << chosen << " cannot be selected";
    }
    ASSERT_TRUE(WaitUntil([&] { return Focused(list); }))
        << "the rule list does not have the focus: " << KeyboardTarget() << "; screenshot "
        << WideToUtf8(KeepScreenshot("rule_list_unfocused"));
    const auto moved = [&] {
      const int up = RowOf(rows, L"Window rule 2"), down = RowOf(rows, L"Window rule 1");
      return up >= 0 && down >= 0 && up < down;
    };
    testing::TypeWithControl(VK_UP);
    ASSERT_TRUE(WaitUntil(moved)) << "Ctrl+Up did not move the rule up:" << Rows(rows);
    ASSERT_EQ(RowOf(rows, L"Cadrelle demo"), 0) << "the rule moved up twice:" << Rows(rows);
    KeepScreenshot("main_window_moved");
    const std::string rules = Rules();
    Apply(mainWindow);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RulesChangedFrom(rules)) << "Apply did not save the order";
    const std::string saved = Rules();
    EXPECT_LT(saved.find("\"Window rule 2\""), saved.find("\"Window rule 1\"")) << saved;
    ExpectRule("Window rule 2");
    EXPECT_TRUE(SubjectMinimizes(false)) << "the rule moved up does not take the subject";
  }

  // The center's icon switched off in the options and applied: the icon goes.
  {
    // The bar "Options" draws its caption itself: it is the bar below the one of the rules'
    // tree.
    HWND rulesTree = nullptr;
    for (HWND tree : ShownChildren(mainWindow, L"SysTreeView32"))
      if (RemoteTreeView(tree).Find(L"Window rules")) rulesTree = tree;
    ASSERT_TRUE(rulesTree) << "no tree of the window settings";
    const HWND options = BarBelow(::GetParent(rulesTree));
    ASSERT_TRUE(options) << "no bar below the window settings";
    RECT bar{};
    ::GetWindowRect(options, &bar);
    ASSERT_TRUE(ClickFor(POINT{(bar.left + bar.right) / 2, bar.top + 10}, [&] {
      for (HWND tree : ShownChildren(mainWindow, L"SysTreeView32"))
        if (RemoteTreeView(tree).Find(L"General")) return true;
      return false;
    })) << "the bar \"Options\" does not open";
    ASSERT_TRUE(SelectNode(mainWindow, L"General")) << "no node \"General\"";
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = ShownChild(mainWindow, L"Button", kTrayIconBox)) != nullptr; }))
        << "no check box of the center's icon";
    ASSERT_TRUE(WaitUntil([&] { return Checked(box); })) << "the check box does not show the icon shown";
    ASSERT_TRUE(SwitchTo(box, false));
    Apply(mainWindow);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(WaitUntil([&] { return !centerIconShown(); })) << "the center's icon stays";
    bool shown = true;
    EXPECT_TRUE(RegistryReadBool(HKEY_CURRENT_USER, kCenterSettingsKey, L"TrayIcon", shown) && !shown);
    KeepScreenshot("main_window_options");

    // Switched on again, not applied: closing the window asks. Cancel keeps the window and the
    // change; Yes saves it, the icon comes back and the program ends with its window.
    ASSERT_TRUE(SwitchTo(box, true));
    HWND question = CloseAsks(mainWindow);
    ASSERT_TRUE(question) << "closing with a change not applied asks nothing";
    HWND cancel = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (cancel = ::GetDlgItem(question, IDCANCEL)) && ::IsWindowVisible(cancel); }));
    RECT place{};
    ::GetWindowRect(question, &place);
    testing::SettledScreen(place);
    KeepScreenshot("main_window_close_question");
    ASSERT_TRUE(ClickFor(Middle(cancel), [&] { return !::IsWindow(question); })) << "Cancel left the question open";
    // The same window asks again: Cancel kept it open with its change (the question comes only
    // while something is to apply), and saved nothing.
    question = CloseAsks(mainWindow);
    ASSERT_TRUE(question) << "the window did not stay open with its change after Cancel";
    EXPECT_TRUE(Checked(box)) << "Cancel dropped the change";
    EXPECT_TRUE(RegistryReadBool(HKEY_CURRENT_USER, kCenterSettingsKey, L"TrayIcon", shown) && !shown)
        << "Cancel saved the change";
    HWND yes = ::GetDlgItem(question, IDYES);
    ASSERT_TRUE(yes);
    ASSERT_TRUE(ClickFor(Middle(yes), [&] { return !::IsWindow(mainWindow); })) << "Yes left the window open";
    EXPECT_TRUE(WaitUntil(centerIconShown)) << "the center's icon does not come back";
    EXPECT_TRUE(RegistryReadBool(HKEY_CURRENT_USER, kCenterSettingsKey, L"TrayIcon", shown) && shown)
        << "Yes did not save the change";
    EXPECT_EQ(config_program_->WaitExit(20000), 0u) << "the program did not end with its window";
  }
}

}  // namespace
}  // namespace cadrelle
