// The configuration program at its edges, with the real center on the demo desktop: names the
// rule list refuses are said where they are typed and never saved, a rules file that cannot be
// written leaves the window modified and the center on its rules, and the program started with
// each UI context the center sends opens its main window at that page with that control
// focused. The rules are the demo rule, a second rule that takes no window ("Cadrelle other")
// and an exclusion from the default rule ("Cadrelle excluded").
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include "center/plugins/log_ui_context.h"
#include "config/tests/helpers/window_layout.h"
#include "tools/demo/tests/demo_end_to_end.h"
#include "tools/demo/tests/published_rules.h"

namespace cadrelle {
namespace {

using namespace demotest;
using namespace cadrelle::testing::layout;

constexpr char kOtherRule[] = "Cadrelle other";
constexpr char kExclusion[] = "Cadrelle excluded";

// The demo document with a second rule and an exclusion of the default rule, neither of which
// takes a window of the desktop.
std::string EdgeRules(const std::string& demoRules) {
  std::string rules = demoRules;
  const std::string otherRule = std::string(R"(<window_rule name=")") + kOtherRule +
                                R"(" Enabled="-1"><conditions><content><condition name="DefaultCondition" Enabled="-1">)"
                                R"(<criterions><content><criterion name="WINDOWCLASSNAMECRITERION" )"
                                R"(type="WINDOWCLASSNAMECRITERION" Enabled="-1" criterion_text="CadrelleNoSuchClass"/>)"
                                R"(</content></criterions></condition></content></conditions></window_rule>)";
  const std::string exclusion = std::string(R"(<window_rule name="DefaultWindowRule"><conditions><content><condition name=")") +
                                kExclusion +
                                R"(" Enabled="-1"><criterions><content><criterion name="WINDOWCLASSNAMECRITERION" )"
                                R"(type="WINDOWCLASSNAMECRITERION" Enabled="-1" criterion_text="CadrelleNoSuchClass"/>)"
                                R"(</content></criterions></condition></content></conditions></window_rule>)";
  const std::size_t listEnd = rules.find("</content>\n  </window_rules>");
  const std::size_t end = rules.find("</BL>");
  if (listEnd == std::string::npos || end == std::string::npos) return {};
  rules.insert(end, exclusion + "\n");
  rules.insert(listEnd, otherRule + "\n");
  return rules;
}

class DemoConfigEdges : public DemoEndToEnd {
 protected:
  // A case that made the rules file read-only and stopped early leaves it writable again, for
  // the next case and the next run, whose set-up writes it anew.
  void SetUp() override {
    ::SetFileAttributesW((DemoRoot() + L"config\\WindowRules.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
    DemoEndToEnd::SetUp();
  }
  void TearDown() override {
    ::SetFileAttributesW(RulesFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    DemoEndToEnd::TearDown();
  }

  std::wstring RulesFile() const { return config_ + L"WindowRules.ini"; }

  void StartWithEdgeRules(bool withDemoProgram = true) {
    const std::string rules = EdgeRules(ReadFile(RulesFile()));
    ASSERT_FALSE(rules.empty()) << "the demo document changed its shape";
    std::ofstream(std::filesystem::path(RulesFile()), std::ios::binary | std::ios::trunc) << rules;
    StartForConfiguration(withDemoProgram);
  }
};

struct OwnedTipSearch {
  HWND owner;
  HWND found = nullptr;
};

BOOL CALLBACK FindOwnedTip(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<OwnedTipSearch*>(param);
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  if (std::wstring_view(name) != L"tooltips_class32" || ::GetWindow(window, GW_OWNER) != search->owner ||
      !::IsWindowVisible(window))
    return TRUE;
  search->found = window;
  return FALSE;
}

// The text of the tip the window owns (the edits' refusal tips); empty while none shows.
std::wstring ShownTipText(HWND owner) {
  OwnedTipSearch search{owner};
  ::EnumWindows(&FindOwnedTip, reinterpret_cast<LPARAM>(&search));
  return search.found ? ControlText(search.found) : std::wstring();
}

struct EditSearch {
  std::wstring text;
  HWND found = nullptr;
  LONG top = LONG_MAX;
  int count = 0;
};

BOOL CALLBACK FindTopEdit(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<EditSearch*>(param);
  wchar_t name[64] = {};
  ::GetClassNameW(child, name, 64);
  RECT place{};
  ::GetWindowRect(child, &place);
  if (::lstrcmpiW(name, L"Edit") != 0 || !::IsWindowVisible(child) || ControlText(child) != search->text)
    return TRUE;
  ++search->count;
  if (place.top >= search->top) return TRUE;
  search->found = child;
  search->top = place.top;
  return TRUE;
}

// The window's topmost shown edit that holds the text (a rule's name stands above its
// criteria, whose caption may read the same).
HWND TopEditWithText(HWND window, const std::wstring& text) {
  EditSearch search{text};
  ::EnumChildWindows(window, &FindTopEdit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The demo rule's window's name edit, once the window is filled: the demo rule's name and its
// caption criterion read the same, and the window fills them in no fixed order, so the topmost
// edit with the text is the name's only once both read it (taken before, it was the
// criterion's, and the test typed the new name into the criterion).
HWND DemoRuleNameEdit(HWND window, const std::wstring& text) {
  EditSearch search{text};
  ::EnumChildWindows(window, &FindTopEdit, reinterpret_cast<LPARAM>(&search));
  return search.count >= 2 ? search.found : nullptr;
}

// The rule's name edit refuses another rule's name (in any case) and no name with a tip at the
// edit while the user types on, and saves nothing of them: OK saves the name the user ended on.
// Then the rules file made read-only: Apply and OK say the save failed, the window keeps its
// change (Apply stays enabled) and the center keeps publishing the rules it had; closing asks
// and Cancel stays; with the file writable again Yes saves, and the center reloads.
TEST_F(DemoConfigEdges, RefusedNamesAndAnUnwritableRulesFileLeaveTheSavedRulesAndTheCenterAlone) {
  StartWithEdgeRules();
  ASSERT_FALSE(HasFailure());
  const DemoProgram& demo = demos_.front();
  HWND window = OpenRuleWindow();
  ASSERT_TRUE(window) << "the rule's window did not open";
  HWND name = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (name = DemoRuleNameEdit(window, L"Cadrelle demo")) != nullptr; }))
      << "no name edit in the rule's window";
  ASSERT_TRUE(ClickFor(Middle(name), [&] { return Focused(name); })) << "the name edit does not take the focus";

  // Each key renames the rule at once: erased to its first letter, then to nothing.
  TypeKeys({VK_END});
  for (int i = 0; i < 13; ++i) TypeKeys({VK_BACK});
  EXPECT_TRUE(WaitUntil([&] { return ShownTipText(window) == L"A name cannot be empty."; }))
      << "the tip reads \"" << WideToUtf8(ShownTipText(window)) << "\"";
  EXPECT_EQ(ControlText(name), L"");
  // Typed on to the other rule's name in another case.
  TypeText(L"Cadrelle OTHER");
  const std::wstring taken = L"The name \"Cadrelle OTHER\" is taken: each item of this list needs a name of its own.";
  EXPECT_TRUE(WaitUntil([&] { return ShownTipText(window) == taken; }))
      << "the tip reads \"" << WideToUtf8(ShownTipText(window)) << "\"";
  KeepScreenshot("name_refused");
  EXPECT_TRUE(Focused(name)) << "the tip took the focus from the edit";
  // The user types on: a free name, and the tip goes.
  TypeText(L"S");
  EXPECT_TRUE(WaitUntil([&] { return ControlText(name) == L"Cadrelle OTHERS" && ShownTipText(window).empty(); }))
      << "the edit reads \"" << WideToUtf8(ControlText(name)) << "\", the tip \"" << WideToUtf8(ShownTipText(window))
      << "\"";
  const std::string before = ReadFile(RulesFile());
  HWND ok = ShownChild(window, L"Button", L"OK");
  ASSERT_TRUE(ok);
  ASSERT_TRUE(ClickFor(Middle(ok), [&] { return !::IsWindow(window) || !::IsWindowVisible(window); }))
      << "OK left the window open";
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(RulesFile()) != before; })) << "WindowRules.ini did not change";
  const std::string saved = ReadFile(RulesFile());
  for (const char* kept : {R"(name="Cadrelle OTHERS")", R"(name="Cadrelle other")"})
    EXPECT_NE(saved.find(kept), std::string::npos) << kept << " is not saved:\n" << saved;
  for (const char* refused : {R"(name="Cadrelle OTHER")", R"(name="Cadrelle demo")", R"(name="")"})
    EXPECT_EQ(saved.find(refused), std::string::npos) << refused << " is saved:\n" << saved;
  std::optional<Params> item;
  EXPECT_TRUE(WaitUntil([&] {
    item = WindowItemParams(demo.window);
    return item && (*item)["window_rule_name"] == "Cadrelle OTHERS";
  })) << "the center did not publish the renamed rule: " << Describe(item);
  const std::uint32_t rulesId = PublishedRulesId();
  ASSERT_NE(rulesId, 0u) << "no rules published";

  // The rules file read-only: Apply reports the failed save in a box.
  ASSERT_TRUE(WaitUntil([&] { return ProcessIdsOf(ConfigProgram()).empty(); })) << "the program stays after its last window";
  ASSERT_TRUE(::SetFileAttributesW(RulesFile().c_str(), FILE_ATTRIBUTE_READONLY));
  window = OpenRuleWindow(L"Cadrelle OTHERS");
  ASSERT_TRUE(window) << "the rule's window did not open again";
  const std::wstring trayBox = L"The &minimize button minimizes to an icon:";
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = ShownChild(window, L"Button", trayBox)) != nullptr && Checked(box); }))
      << "no tray check box showing the rule's value";
  ASSERT_TRUE(ClickFor(Middle(box), [&] { return !Checked(box); })) << "the check box did not switch";
  HWND apply = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    apply = ShownChild(window, L"Button", L"Apply");
    return apply && ::IsWindowEnabled(apply);
  })) << "the change does not enable Apply";
  const DWORD pid = ProcessIdsOf(ConfigProgram()).front();
  HWND error = nullptr;
  ASSERT_TRUE(ClickFor(Middle(apply), [&] { return (error = ShownWindowOf(pid, L"Error")) != nullptr; }))
      << "Apply did not report the failed save";
  HWND errorText = nullptr;
  for (HWND child = ::FindWindowExW(error, nullptr, L"Static", nullptr); child && !errorText;
       child = ::FindWindowExW(error, child, L"Static", nullptr))
    if (!ControlText(child).empty()) errorText = child;
  ASSERT_TRUE(errorText) << "the box says nothing";
  EXPECT_NE(ControlText(errorText).find(L"WindowRules.ini"), std::wstring::npos)
      << "the box does not name the file: " << WideToUtf8(ControlText(errorText));
  KeepScreenshot("rules_file_read_only");
  const auto dismiss = [&](HWND shown) {
    HWND boxOk = ShownChild(shown, L"Button", L"OK");
    return boxOk && ClickFor(Middle(boxOk), [&] { return !::IsWindow(shown) || !::IsWindowVisible(shown); });
  };
  ASSERT_TRUE(dismiss(error)) << "the error box does not go";
  // Nothing written, the window still open with its change (Apply stays enabled through the
  // program's periodic refresh), and the center, told nothing, keeps the rule it publishes.
  EXPECT_EQ(ReadFile(RulesFile()), saved);
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(apply) != FALSE; })) << "Apply went off with the change unsaved";
  item = WindowItemParams(demo.window);
  EXPECT_TRUE(item && (*item)["window_rule_name"] == "Cadrelle OTHERS") << Describe(item);
  std::printf("read-only: Apply reported the failed save, the window keeps its change\n");

  // OK saves before it closes: the save fails again and says so, and the window stays open
  // with its change (closing it would end the program and lose the change).
  ok = ShownChild(window, L"Button", L"OK");
  ASSERT_TRUE(ok);
  ASSERT_TRUE(ClickFor(Middle(ok), [&] { return (error = ShownWindowOf(pid, L"Error")) != nullptr; }))
      << "OK did not report the failed save";
  ASSERT_TRUE(dismiss(error)) << "the error box does not go";
  // The box came inside OK, after its save and before its close: a message sent to the window
  // now is handled once OK is done, so by then the window would have been closed.
  DWORD_PTR answered = 0;
  ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answered);
  EXPECT_TRUE(::IsWindow(window) && ::IsWindowVisible(window)) << "OK closed the window though its save failed";
  EXPECT_EQ(ReadFile(RulesFile()), saved);
  std::printf("read-only: OK reported the failed save, the window stays\n");

  // Closing through the caption asks while the change is unsaved; Cancel keeps the window.
  HWND question = CloseAsks(window);
  ASSERT_TRUE(question) << "closing with the change unsaved asks nothing";
  KeepScreenshot("rules_file_read_only_close_question");
  HWND cancel = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (cancel = ::GetDlgItem(question, IDCANCEL)) && ::IsWindowVisible(cancel); }));
  ASSERT_TRUE(ClickFor(Middle(cancel), [&] { return !::IsWindow(question); })) << "Cancel left the question open";
  EXPECT_TRUE(::IsWindow(window) && ::IsWindowVisible(window)) << "Cancel closed the window";
  EXPECT_FALSE(Checked(box)) << "Cancel dropped the change";
  EXPECT_EQ(ReadFile(RulesFile()), saved);
  std::printf("read-only: closing asked, Cancel kept the window\n");

  // The file writable again: closing asks again (Cancel kept the change), Yes saves, the window
  // closes with the program and the center publishes the saved rules (the next id: the failed
  // saves told it nothing).
  ASSERT_TRUE(::SetFileAttributesW(RulesFile().c_str(), FILE_ATTRIBUTE_NORMAL));
  question = CloseAsks(window);
  ASSERT_TRUE(question) << "the window did not keep its change after Cancel";
  HWND yes = ::GetDlgItem(question, IDYES);
  ASSERT_TRUE(yes);
  ASSERT_TRUE(ClickFor(Middle(yes), [&] { return !::IsWindow(window); })) << "Yes left the window open";
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(RulesFile()) != saved; })) << "Yes did not save the change";
  std::uint32_t published = 0;
  EXPECT_TRUE(WaitUntil([&] { return (published = PublishedRulesId()) != rulesId; })) << "the center did not reload";
  EXPECT_EQ(published, rulesId + 1) << "the center published more than once since the rename";
  EXPECT_TRUE(WaitUntil([&] { return ProcessIdsOf(ConfigProgram()).empty(); })) << "the program stays after its last window";
  std::printf("writable again: Yes saved and closed, the center published rules %u after %u\n",
              static_cast<unsigned>(published), static_cast<unsigned>(rulesId));
}

bool IsGroupBox(const Shown& shown) {
  wchar_t name[64] = {};
  ::GetClassNameW(shown.window, name, 64);
  return ::lstrcmpiW(name, L"Button") == 0 && (::GetWindowLongW(shown.window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The window's shown controls of the system's classes (panels and bars are the program's own
// window class and hold controls), group boxes apart: they frame others.
void CollectControls(HWND form, std::vector<Shown>& leaves, std::vector<Shown>& groups) {
  for (const wchar_t* name : {L"Button", L"Edit", L"ComboBox", L"SysListView32", L"SysTreeView32", L"ToolbarWindow32",
                              L"msctls_trackbar32"})
    for (const Shown& shown : ChildrenOf(form, name)) (IsGroupBox(shown) ? groups : leaves).push_back(shown);
}

std::string Place(const Shown& shown) {
  wchar_t name[64] = {};
  ::GetClassNameW(shown.window, name, 64);
  return WideToUtf8(name) + " \"" + WideToUtf8(shown.text) + "\" (" + std::to_string(shown.place.left) + "," +
         std::to_string(shown.place.top) + ")-(" + std::to_string(shown.place.right) + "," +
         std::to_string(shown.place.bottom) + ")";
}

// The window between the control and the form that its control reaches into without lying
// inside it (so cuts it off); null when none does. *hidden: a window it lies wholly outside of
// (such as a collapsed bar's content), so none of it shows.
HWND CuttingHolder(HWND form, const Shown& control, bool* hidden = nullptr) {
  if (hidden) *hidden = false;
  for (HWND holder = ::GetParent(control.window); holder && holder != form; holder = ::GetParent(holder)) {
    RECT place{};
    ::GetWindowRect(holder, &place);
    if (!Overlap(control.place, place)) {
      if (hidden) *hidden = true;
      return nullptr;
    }
    if (!Inside(control.place, place)) return holder;
  }
  return nullptr;
}

// The control shows whole: every window it lies in holds all of it.
void ExpectShownWhole(HWND form, HWND control) {
  Shown shown{control, ControlText(control), {}};
  ::GetWindowRect(control, &shown.place);
  bool hidden = false;
  const HWND cut = CuttingHolder(form, shown, &hidden);
  EXPECT_FALSE(hidden) << Place(shown) << " lies outside the window that holds it";
  EXPECT_FALSE(cut) << Place(shown) << " is cut off";
}

// No two shown controls of the window cover each other, one that reaches into a group box lies
// wholly inside it, none is cut off by a window it lies in, and each lies inside the client
// area. (A control wholly outside a window that holds it, as in a collapsed bar, does not show.)
void ExpectApartAndInside(HWND form) {
  RECT client{};
  ::GetClientRect(form, &client);
  ::MapWindowPoints(form, nullptr, reinterpret_cast<POINT*>(&client), 2);
  std::vector<Shown> all, leaves, groups;
  CollectControls(form, all, groups);
  for (const Shown& control : all) {
    bool hidden = false;
    const HWND cut = CuttingHolder(form, control, &hidden);
    EXPECT_FALSE(cut) << Place(control) << " is cut off by the window that holds it";
    if (!hidden) leaves.push_back(control);
  }
  EXPECT_GE(leaves.size(), 6u);
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    EXPECT_TRUE(Inside(leaves[i].place, client)) << Place(leaves[i]) << " lies outside the window";
    for (std::size_t j = i + 1; j < leaves.size(); ++j)
      EXPECT_FALSE(Overlap(leaves[i].place, leaves[j].place)) << Place(leaves[i]) << " covers " << Place(leaves[j]);
    for (const Shown& group : groups)
      EXPECT_TRUE(!Overlap(leaves[i].place, group.place) || Inside(leaves[i].place, group.place))
          << Place(group) << " cuts across " << Place(leaves[i]);
  }
}

// Both windows in the demo desktop, on their screenshots: the main window's navigation left of
// its details and the rule list's tool bar above the list; in both (and on the main window's
// page of exclusions), OK, Cancel and Apply in one row at the bottom right, and no control
// covering another, cut by a group box or lying outside.
TEST_F(DemoConfigEdges, BothWindowsShowTheirPartsInPlace) {
  StartWithEdgeRules();
  ASSERT_FALSE(HasFailure());
  const HWND mainWindow = OpenMainWindowFromTray();
  ASSERT_TRUE(mainWindow);
  std::vector<Shown> lists, trees, bars;
  ASSERT_TRUE(WaitUntil([&] {
    lists = ChildrenOf(mainWindow, L"SysListView32");
    trees = ChildrenOf(mainWindow, L"SysTreeView32");
    bars = ChildrenOf(mainWindow, L"ToolbarWindow32");
    return !lists.empty() && !trees.empty() && bars.size() >= 2;
  })) << "the main window shows no rule list, navigation tree or tool bars";
  RECT place{};
  ::GetWindowRect(mainWindow, &place);
  ASSERT_TRUE(testing::SettledScreen(place));
  KeepScreenshot("main_window_layout");
  // The navigation column's trees all lie left of the details' list.
  const Shown& list = lists.front();
  for (const Shown& tree : trees) EXPECT_LE(tree.place.right, list.place.left) << Place(tree) << " / " << Place(list);
  // The rule list's own tool bar (the one of its panel) right above it.
  const Shown* toolBar = nullptr;
  for (const Shown& bar : bars)
    if (::GetParent(bar.window) == ::GetParent(list.window)) toolBar = &bar;
  ASSERT_TRUE(toolBar) << "the rule list " << Place(list) << " has no tool bar";
  EXPECT_LE(toolBar->place.bottom, list.place.top) << Place(*toolBar) << " is not above " << Place(list);
  EXPECT_LE(list.place.top - toolBar->place.bottom, 8) << Place(*toolBar) << " stands apart from " << Place(list);
  EXPECT_TRUE(toolBar->place.left < list.place.right && toolBar->place.right > list.place.left) << Place(*toolBar);
  ExpectButtonRow(mainWindow);
  ExpectApartAndInside(mainWindow);
  HWND cancel = ShownChild(mainWindow, L"Button", L"Cancel");
  ASSERT_TRUE(cancel);
  ASSERT_TRUE(ClickFor(Middle(cancel), [&] { return !::IsWindow(mainWindow); })) << "Cancel left the main window open";
  ASSERT_TRUE(WaitUntil([&] { return ProcessIdsOf(ConfigProgram()).empty(); }));

  const HWND ruleWindow = OpenRuleWindow();
  ASSERT_TRUE(ruleWindow) << "the rule's window did not open";
  HWND ruleName = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (ruleName = DemoRuleNameEdit(ruleWindow, L"Cadrelle demo")) != nullptr; }));
  ::GetWindowRect(ruleWindow, &place);
  ASSERT_TRUE(testing::SettledScreen(place));
  KeepScreenshot("rule_window_layout");
  ExpectButtonRow(ruleWindow);
  ExpectApartAndInside(ruleWindow);
  ExpectShownWhole(ruleWindow, ruleName);
  EndConfigPrograms();

  // The main window's page of the default rule's exclusions, one of them chosen: the list with
  // its tool bar above the chosen exclusion's name and criteria.
  auto program = Start(ConfigProgram(), L"-ui_context \"" +
                                            center::LogEventUIContext(center::kLogRuleExclusion, Utf8ToWide(kExclusion)) +
                                            L"\"");
  ASSERT_TRUE(program);
  HWND exclusions = nullptr, exclusionName = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    exclusions = ConfigWindow(kMainWindowCaption);
    return exclusions && (exclusionName = TopEditWithText(exclusions, Utf8ToWide(kExclusion))) != nullptr;
  })) << "the exclusions page does not show the exclusion";
  ::GetWindowRect(exclusions, &place);
  ASSERT_TRUE(testing::SettledScreen(place));
  KeepScreenshot("exclusions_layout");
  ExpectButtonRow(exclusions);
  ExpectApartAndInside(exclusions);
  ExpectShownWhole(exclusions, exclusionName);
}

// The text of the row another process's list view or tree view has selected, read through
// memory of that process; empty when none is selected.
std::wstring SelectedItemText(HWND control) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(control, &pid);
  win::Handle process(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
  if (!process) return {};
  constexpr int kChars = 256;
  const SIZE_T bytes = sizeof(TVITEMW) + sizeof(LVITEMW) + (kChars + 1) * sizeof(wchar_t);
  void* memory = ::VirtualAllocEx(process.get(), nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!memory) return {};
  auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(memory) + sizeof(TVITEMW) + sizeof(LVITEMW));
  const auto send = [&](UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(control, message, wParam, lParam, SMTO_NORMAL, 5000, &result);
    return result;
  };
  wchar_t name[64] = {};
  ::GetClassNameW(control, name, 64);
  bool asked = false;
  if (std::wstring_view(name) == WC_TREEVIEWW) {
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(send(TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = remoteText;
    item.cchTextMax = kChars;
    asked = item.hItem && ::WriteProcessMemory(process.get(), memory, &item, sizeof item, nullptr) &&
            send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(memory));
  } else if (std::wstring_view(name) == WC_LISTVIEWW) {
    const auto row = static_cast<int>(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    LVITEMW item{};
    item.pszText = remoteText;
    item.cchTextMax = kChars;
    asked = row >= 0 && ::WriteProcessMemory(process.get(), memory, &item, sizeof item, nullptr) &&
            send(LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(memory)) > 0;
  }
  wchar_t text[kChars + 1] = {};
  if (asked) ::ReadProcessMemory(process.get(), remoteText, text, kChars * sizeof(wchar_t), nullptr);
  ::VirtualFreeEx(process.get(), memory, 0, MEM_RELEASE);
  return text;
}

// The control with the keyboard focus in the window's thread, as the cases name it: its class
// and its text, or for a list or tree the text of its selected row.
std::string FocusedControl(HWND window) {
  GUITHREADINFO info{sizeof(info)};
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info) || !info.hwndFocus) return "none";
  wchar_t name[64] = {};
  ::GetClassNameW(info.hwndFocus, name, 64);
  const bool rows = std::wstring_view(name) == WC_TREEVIEWW || std::wstring_view(name) == WC_LISTVIEWW;
  return WideToUtf8(name) + " \"" + WideToUtf8(rows ? SelectedItemText(info.hwndFocus) : ControlText(info.hwndFocus)) +
         "\"";
}

// The program started as the center starts it with a UI context ("-ui_context" and the text
// in quotes): its main window opens at the page the context chooses, with the control it names
// focused (the navigation tree, at the chosen page, when it names none). It needs no rule
// published, so it runs after a case that had the session's first center.
TEST_F(DemoConfigEdges, EachContextOfTheCenterOpensTheMainWindowAtItsPageWithItsControlFocused) {
  StartWithEdgeRules(false);
  ASSERT_FALSE(HasFailure());
  struct Case {
    const char* what;
    std::wstring context;
    std::string focused;
  } cases[] = {
      {"the main window", center::kMainWindowContext, R"(SysTreeView32 "Window rules")"},
      {"the update options", center::kUpdateOptionsContext, R"(Button "Check for updates &automatically")"},
      {"a logged window's rule", center::LogEventUIContext(center::kLogRuleSpecific, L"Cadrelle demo"),
       R"(SysListView32 "Cadrelle demo")"},
      {"a logged window's exclusion", center::LogEventUIContext(center::kLogRuleExclusion, Utf8ToWide(kExclusion)),
       std::string(R"(Edit ")") + kExclusion + "\""},
      {"a logged window of the default rule", center::LogEventUIContext(center::kLogRuleDefault, L"x"),
       R"x(SysTreeView32 "Default rule (all other windows)")x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto program = Start(ConfigProgram(), L"-ui_context \"" + c.context + L"\"");
    ASSERT_TRUE(program);
    HWND window = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (window = ConfigWindow(kMainWindowCaption)) != nullptr; }))
        << "the main window did not open";
    std::string focused;
    EXPECT_TRUE(WaitUntil([&] { return (focused = FocusedControl(window)) == c.focused; }, 10s))
        << "focused: " << focused;
    // A list's selected row (the rule or exclusion the context chose) is in view.
    for (const Shown& list : ChildrenOf(window, L"SysListView32")) {
      const auto ask = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(list.window, message, wParam, lParam, SMTO_NORMAL, 5000, &result);
        return static_cast<int>(result);
      };
      const int selected = ask(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
      const int top = ask(LVM_GETTOPINDEX, 0, 0);
      if (selected >= 0) {
        EXPECT_TRUE(selected >= top && selected < top + ask(LVM_GETCOUNTPERPAGE, 0, 0))
            << "row " << selected << " is out of view (rows " << top << " on)";
      }
    }
    if (HasFailure()) KeepScreenshot(std::string("context_") + c.what);
    EndConfigPrograms();
    ASSERT_TRUE(ProcessIdsOf(ConfigProgram()).empty()) << "the program did not end";
  }
}

}  // namespace
}  // namespace cadrelle
