// The rule log (the log console plug-in) in one process under the stand-in application: the
// lines of "EventLog.ini", the layout options, the event list and its cap, the log window with
// its check box, caption, rows, columns and find, the menus and their commands, and the rule
// dispatcher handing its rule events over. The real center with hooked windows is
// tools/demo/tests/demo_end_to_end_test.cpp.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "center/core/center_menu_build.h"
#include "center/plugins/log_console_columns.h"
#include "center/plugins/log_console_window_plugin.h"
#include "center/plugins/log_events.h"
#include "center/plugins/menu_manager_plugin.h"
#include "center/plugins/rule_dispatcher_plugin.h"
#include "center/tests/helpers/menu_description.h"
#include "center/tests/plugin_app_fixture.h"
#include "center/tests/plugin_test_app.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/messages/declarations.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/pump.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_info.h"

namespace cadrelle::center {
namespace {

using cadrelle::testing::PumpUntil;
using cadrelle::testing::TPluginTestApp;

TEvent Event(const std::string& caption, std::int32_t ruleKind = kLogRuleSpecific, std::int32_t eventKind = 0) {
  TEvent event;
  event.Time = 46000.5;
  event.EventKind = eventKind;
  event.RuleKind = ruleKind;
  event.Window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
  event.Style = 0x14CF0000;
  event.ExStyle = 0x100;
  event.Caption = caption;
  event.WindowClass = "Notepad";
  event.FileName = "C:\\Windows\\notepad.exe";
  event.RuleName = "Editors";
  return event;
}

bool SameEvent(const TEvent& a, const TEvent& b) {
  return a.Time == b.Time && a.EventKind == b.EventKind && a.RuleKind == b.RuleKind && a.Window == b.Window &&
         a.Style == b.Style && a.ExStyle == b.ExStyle && a.Caption == b.Caption && a.WindowClass == b.WindowClass &&
         a.FileName == b.FileName && a.RuleName == b.RuleName;
}

// ------------------------------------------------------------------------ the file's lines

TEST(LogEventFile, LinesKeepEveryTextThroughEscapesAndReadBack) {
  const std::vector<std::string> texts = {"plain", "tab\there", "two\r\nlines", "{braces} and }{", "100% {x",
                                          " ", "", "%41 stays"};
  for (const std::string& text : texts) {
    TEvent event = Event(text);
    event.RuleName = text;
    const std::string line = FormatEventLine(event);
    EXPECT_EQ(line.find('\n'), std::string::npos) << text;
    EXPECT_EQ(line.find('{'), std::string::npos) << text;
    int tabs = 0;
    for (char c : line) tabs += c == '\t';
    EXPECT_EQ(tabs, 9) << text;
    const auto back = ParseEventLine(line);
    ASSERT_TRUE(back) << text;
    EXPECT_TRUE(SameEvent(*back, event)) << text << " / " << line;
  }
  // The fields in their order: time bits, kinds by name, texts, handle and styles in hex.
  TEvent event = Event("Caption");
  event.Time = 1.0;
  EXPECT_EQ(FormatEventLine(event), "4607182418800017408\tNewWindow\tSpecific\tEditors\tCaption\tNotepad\t"
                                    "C:\\Windows\\notepad.exe\t00001234\t14CF0000\t00000100");
}

TEST(LogEventFile, BadLinesAreSkippedAndOldSpellingsRead) {
  const std::string good = FormatEventLine(Event("good"));
  const std::string nine = good.substr(0, good.rfind('\t'));
  std::string excusion = good;
  excusion.replace(excusion.find("Specific"), 8, "Excusion");
  std::string lowerCase = good;
  lowerCase.replace(lowerCase.find("NewWindow"), 9, "captionchanged");
  std::string unknownKind = good;
  unknownKind.replace(unknownKind.find("Specific"), 8, "Whatever");
  std::string badHandle = good;
  badHandle.replace(badHandle.find("00001234"), 8, "0000XY34");
  const std::string badTime = "12x" + good.substr(good.find('\t'));
  // An old file wrote texts as they were: braces that pair up keep their tabs inside.
  std::string braced = good;
  braced.replace(braced.find("good"), 4, "{a\tb}");

  const std::string file = good + "\r\n" + nine + "\r\n" + excusion + "\r\n" + lowerCase + "\n" + unknownKind +
                           "\r\n" + badHandle + "\r\n" + badTime + "\r\n\r\n" + braced + "\r\n";
  const std::vector<TEvent> events = ParseEventFile(file);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].Caption, "good");
  EXPECT_EQ(events[1].RuleKind, kLogRuleExclusion);
  EXPECT_EQ(events[2].EventKind, kLogEventCaptionChanged);
  EXPECT_EQ(events[3].RuleKind, kLogRuleNone);
  EXPECT_EQ(events[4].Caption, "{a\tb}");
  // A handle read back names the window in both builds (sign-extended like every packed handle).
  TEvent high = Event("high");
  high.Window = HandleFromPacked<HWND>(0x80001234u);
  EXPECT_EQ(ParseEventLine(FormatEventLine(high))->Window, high.Window);
}

TEST(LogEventList, TheThousandAndFirstEventDropsTheOldest) {
  TEventList list;
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(list.Append(Event("e" + std::to_string(i)), false));
  EXPECT_TRUE(list.Append(Event("e1000"), true));
  const std::vector<TEvent> events = list.Snapshot();
  ASSERT_EQ(events.size(), 1000u);
  EXPECT_EQ(events.front().Caption, "e1");
  EXPECT_EQ(events.back().Caption, "e1000");
  EXPECT_TRUE(list.IsModified());
  EXPECT_EQ(list.TakeQueued().size(), 1u);
  EXPECT_EQ(list.TakeForSave().size(), 1000u);
  EXPECT_FALSE(list.IsModified());
  // Events read from a file are no change; more than fit keep the newest.
  TEventList loaded;
  loaded.Load(std::vector<TEvent>(1005, Event("x")));
  EXPECT_EQ(loaded.Count(), 1000u);
  EXPECT_FALSE(loaded.IsModified());
}

// ------------------------------------------------------------------------ layout options

TEST(LogWindowOptions, PositionWidthsAndShownColumnsFallBackToTheirDefaults) {
  struct PositionCase {
    const char* text;
    RECT expected;
  };
  for (const PositionCase& c : {PositionCase{"10,20,300,400", {10, 20, 300, 400}},
                                PositionCase{"-5000,-5000,-4400,-4600", {-5000, -5000, -4400, -4600}},
                                PositionCase{"10,20,300", {100, 100, 700, 500}},
                                PositionCase{"10,20,300,400,5", {100, 100, 700, 500}},
                                PositionCase{"10,x,300,400", {100, 100, 700, 500}},
                                PositionCase{"", {100, 100, 700, 500}}}) {
    const RECT r = ParseWindowPosition(c.text);
    EXPECT_TRUE(EqualRect(&r, &c.expected)) << c.text;
  }
  const auto widths = ParseColumnWidths("10,-1,x,40,50,60,70,80,90");
  EXPECT_EQ(widths[0], 10);
  EXPECT_EQ(widths[1], 85);
  EXPECT_EQ(widths[2], 130);
  EXPECT_EQ(widths[8], 90);
  EXPECT_EQ(ParseColumnWidths("1,2,3")[0], 150);
  const auto shown = ParseColumnsEnabled("0,1,yes,1,1,1,0,0,1");
  EXPECT_FALSE(shown[0]);
  EXPECT_TRUE(shown[2]);
  EXPECT_TRUE(shown[8]);
  EXPECT_TRUE(ParseColumnsEnabled("0,0")[0]);
  EXPECT_EQ(FormatColumnsEnabled(ParseColumnsEnabled("")), "1,1,1,1,1,1,0,0,0");

  // A rectangle off every screen comes onto the virtual screen; one that touches it stays.
  const RECT screen{0, 0, 800, 600};
  const RECT off = PlaceOnVirtualScreen(RECT{-5000, -5000, -4400, -4600}, screen);
  EXPECT_EQ(off.left, 0);
  EXPECT_EQ(off.top, 0);
  EXPECT_EQ(off.right - off.left, 600);
  const RECT partly = PlaceOnVirtualScreen(RECT{-100, 10, 200, 300}, screen);
  EXPECT_EQ(partly.left, -100);
}

TEST(LogWindowContexts, RuleNamesAreEscapedInTheUIContextAndTheDefaultRuleHasItsPath) {
  const std::wstring rule = LogEventUIContext(kLogRuleSpecific, L"Bad}\\{name");
  EXPECT_NE(rule.find(L"\\UIElementName=Bad\\}\\\\\\{name}"), std::wstring::npos) << WideToUtf8(rule);
  EXPECT_NE(rule.find(L"rules_list"), std::wstring::npos);
  EXPECT_NE(LogEventUIContext(kLogRuleExclusion, L"X").find(L"excluded_windows_list"), std::wstring::npos);
  EXPECT_NE(LogEventUIContext(kLogRuleDefault, L"X").find(L"\\CurrentPath=DefaultWindowRule}"), std::wstring::npos);
  // Braces stay balanced whatever the name.
  int depth = 0;
  for (std::size_t i = 0; i < rule.size(); ++i) {
    if (rule[i] == L'\\') {
      ++i;
      if (i < rule.size() && (rule[i] == L'{' || rule[i] == L'}' || rule[i] == L'\\')) continue;
    }
    if (i < rule.size() && rule[i] == L'{') ++depth;
    if (i < rule.size() && rule[i] == L'}') --depth;
  }
  EXPECT_EQ(depth, 0);

  // "Modify" on an event of the default rule hands over an empty record.
  EXPECT_EQ(PackWindowInfo(LogEventWindowInfo(kLogModifyRule, Event("d", kLogRuleDefault))), PackWindowInfo(TWindowInfo{}));
  const TWindowInfo create = LogEventWindowInfo(kLogCreateRule, Event("d", kLogRuleDefault));
  EXPECT_EQ(PackedHandle(create.Wnd), 0xFFFFFFFFu);
  EXPECT_EQ(create.WindowCaption, "d");
}

// ------------------------------------------------------------------------ the plug-in

std::string Document(const char* enabled, const char* position = "100,100,700,500",
                     const char* shown = "1,1,1,1,1,1,0,0,0") {
  const std::string options = std::string(R"(<EventLogger type="object"><Enabled type="object" ParamValue="0"/></EventLogger>
      <LogConsoleWindow type="object">
        <Enabled type="object" ParamValue=")") +
                              enabled + R"("/>
        <window_position type="object" ParamValue=")" +
                              position + R"("/>
        <column_widths type="object" ParamValue="-1,-1,-1,-1,-1,-1,-1,-1,-1"/>
        <columns_enabled type="object" ParamValue=")" +
                              shown + R"("/>
      </LogConsoleWindow>)";
  return testing::PluginDocument(options, {"RuleDispatcher", "WindowRegistry", "MenuManager", "LogConsoleWindow"});
}

std::wstring ScratchFolder() {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"cadrelle_log_console_test\\";
}

std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(WideToUtf8(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::wstring WindowText(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

std::wstring ItemText(HWND list, int row, int column) {
  wchar_t text[512] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 512;
  ::SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

int ColumnCount(HWND list) {
  const HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
  return static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
}

// The menu manager whose open menu the timer ends.
std::atomic<TMenuManagerPlugin*> openMenus{nullptr};
void CALLBACK EndOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
  if (TMenuManagerPlugin* manager = openMenus.load()) manager->CancelMenu();
}

class LogConsole : public testing::PluginAppTest {
 protected:
  static void SetUpTestSuite() {
    UseCenterMenuBuild();
    // The captions take the program's name from the language macros.
    ownLanguages_ = !GetLanguageManager();
    if (ownLanguages_) CreateLanguageManager(ScratchFolder() + L"Languages\\");
    SetLanguageMacro(L"appname", L"Cadrelle");
  }
  static void TearDownTestSuite() {
    if (ownLanguages_) DestroyLanguageManager();
  }
  void SetUp() override {
    previousFolder_ = ConfigFolder();
    testing::RemoveFolderTree(ScratchFolder());
    ::CreateDirectoryW(ScratchFolder().c_str(), nullptr);
    SetConfigFolder(ScratchFolder());
    Load(Document("-1"));
  }
  void TearDown() override {
    PluginAppTest::TearDown();
    SetConfigFolder(previousFolder_);
    testing::RemoveFolderTree(ScratchFolder());
  }
  RefPtr<TLogConsoleWindowPlugin> Plugin() {
    return app_->FindByPath("plugins/LogConsoleWindow").Query<TLogConsoleWindowPlugin>();
  }
  RefPtr<TMenuManagerPlugin> Manager() { return app_->FindByPath("plugins/MenuManager").Query<TMenuManagerPlugin>(); }
  void Log(const std::string& caption, std::int32_t kind = kLogRuleSpecific, bool recheck = false) {
    Plugin()->LogRuleEvent(window_.get(), recheck, kind, "Rule " + caption, "TestClass", caption, "C:\\test.exe");
  }
  // The menu the plug-in builds for that extra, as text.
  std::wstring Menu(int kind, int extra) {
    if (!Manager()->BuildMenu(Plugin().get(), kind, false, extra)) return L"<none>";
    return testing::DescribeMenuItems(*Manager()->CurrentMenu()->Items());
  }
  HWND ListView() { return Plugin()->LogWindow().ListView(); }
  int Rows() { return static_cast<int>(::SendMessageW(ListView(), LVM_GETITEMCOUNT, 0, 0)); }
  std::string OptionText(const char* name) {
    Value value;
    Plugin()->ReadOption(name, Value(""), value);
    return value.ToAnsi();
  }

  static inline bool ownLanguages_ = false;
  std::wstring previousFolder_;
  win::Window window_{::CreateWindowExW(0, L"STATIC", L"Logged", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr)};
};

TEST_F(LogConsole, EventsAreLoggedOnlyWhileEnabledAndRunningAndTextsComeFromTheWindowWhenMissing) {
  Log("one");
  Plugin()->LogRuleEvent(window_.get(), true, kLogRuleDefault, "DefaultWindowRule", "", "", "");
  app_->SetRunning(false);
  Log("not running");
  app_->SetRunning(true);
  // A window that is gone and came without texts logs nothing; a kind nobody knows is none.
  win::Window gone(::CreateWindowExW(0, L"STATIC", L"Gone", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr));
  const HWND goneHandle = gone.get();
  gone.reset();
  Plugin()->LogRuleEvent(goneHandle, false, kLogRuleSpecific, "R", "", "", "");
  Plugin()->LogRuleEvent(window_.get(), false, 77, "R", "C", std::string(5000, 'x'), "F");
  std::vector<TEvent> events = Plugin()->Events().Snapshot();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Caption, "one");
  EXPECT_EQ(events[0].EventKind, kLogEventNewWindow);
  EXPECT_EQ(events[1].EventKind, kLogEventCaptionChanged);
  EXPECT_EQ(events[1].Caption, "Logged");
  EXPECT_EQ(events[1].WindowClass, "Static");
  EXPECT_NE(events[1].FileName.find(".exe"), std::string::npos) << events[1].FileName;
  EXPECT_EQ(events[1].Style & WS_POPUP, static_cast<std::uint32_t>(WS_POPUP));
  EXPECT_EQ(events[2].RuleKind, kLogRuleNone);
  EXPECT_EQ(events[2].Caption.size(), kLogEventTextLimit);

  Load(Document("0"));
  Log("off");
  EXPECT_EQ(Plugin()->Events().Count(), 3u) << "the three loaded back from the file, nothing new";
}

TEST_F(LogConsole, TheRuleDispatcherHandsItsEventsOverAlsoForWindowsThatWent) {
  const RefPtr<TRuleDispatcherPlugin> dispatcher = app_->FindByPath("plugins/RuleDispatcher").Query<TRuleDispatcherPlugin>();
  TWindowInfo info;
  FillWindowInfo(window_.get(), false, info);
  RequestContext context;
  context.senderProcessId = ::GetCurrentProcessId();
  context.verified = true;
  std::string result;
  dispatcher->Notify(kRuleEventApplied, PackWindowInfo(info) + PackValues({"Editors", kRuleKindSpecific}), result, context);
  dispatcher->Notify(kRuleEventRechecked, PackWindowInfo(info) + PackValues({"Hidden", kRuleKindExclusion}), result, context);
  window_.reset();
  dispatcher->Notify(kRuleEventApplied, PackWindowInfo(info) + PackValues({"Late", kRuleKindDefault}), result, context);
  const std::vector<TEvent> events = Plugin()->Events().Snapshot();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].RuleName, "Editors");
  EXPECT_EQ(events[0].WindowClass, info.WindowClass);
  EXPECT_EQ(events[1].RuleKind, kLogRuleExclusion);
  EXPECT_EQ(events[1].EventKind, kLogEventCaptionChanged);
  EXPECT_EQ(events[2].RuleName, "Late");
}

TEST_F(LogConsole, TheWindowShowsTheNewestFirstAndDropsTheBottomRowAtTheThousandAndFirst) {
  for (int i = 0; i < 999; ++i) Log("e" + std::to_string(i));
  EXPECT_EQ(Menu(kTrayMenuKind, 0), L"Show log window");
  Plugin()->ExecuteCommand(kTrayMenuKind, 0, kLogShowWindow);
  const HWND window = Plugin()->LogWindow().Handle();
  ASSERT_TRUE(window);
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_EQ(Menu(kTrayMenuKind, 0), L"Hide log window");
  EXPECT_EQ(Menu(kMergedCenterMenuKind, 0), L"<none>");
  EXPECT_EQ(Rows(), 999);
  EXPECT_EQ(ColumnCount(ListView()), 6);
  EXPECT_EQ(ItemText(ListView(), 0, 4), L"e998");
  EXPECT_EQ(ItemText(ListView(), 0, 2), L"Rule e998");
  EXPECT_EQ(ItemText(ListView(), 0, 1), L"New window");

  // Events from another thread become rows through the window's queue, in order.
  std::thread([&] {
    Log("e999");
    Log("e1000", kLogRuleDefault);
  }).join();
  ASSERT_TRUE(PumpUntil([&] { return ItemText(ListView(), 0, 4) == L"e1000"; }));
  EXPECT_EQ(Rows(), 1000);
  EXPECT_EQ(ItemText(ListView(), 1, 4), L"e999");
  EXPECT_EQ(ItemText(ListView(), 0, 2), L"Default rule");
  EXPECT_EQ(ItemText(ListView(), 999, 4), L"e1") << "the oldest row went from the bottom";
  EXPECT_EQ(Plugin()->Events().Snapshot().front().Caption, "e1");

  // Clearing empties list and rows.
  Plugin()->ExecuteCommand(kUnhideMenuKind, kLogRowMenuExtra, kLogClear);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Plugin()->Events().Count(), 0u);

  Plugin()->ExecuteCommand(kTrayMenuKind, 0, kLogHideWindow);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(Plugin()->LogWindow().PostTarget());
}

TEST_F(LogConsole, TheCheckBoxSwitchesLoggingAndTheCaption) {
  Plugin()->ShowLogWindow();
  const HWND window = Plugin()->LogWindow().Handle();
  const HWND box = Plugin()->LogWindow().CheckBox();
  EXPECT_EQ(WindowText(window), L"Cadrelle Log (logging on)");
  EXPECT_EQ(WindowText(box), L"Enable logging");
  EXPECT_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  ::SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_FALSE(Plugin()->IsLoggingEnabled());
  EXPECT_EQ(OptionText("Enabled"), "0");
  EXPECT_EQ(WindowText(window), L"Cadrelle Log (logging off)");
  Log("while off");
  EXPECT_EQ(Plugin()->Events().Count(), 0u);
  ::SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(OptionText("Enabled"), "-1");
  EXPECT_EQ(WindowText(window), L"Cadrelle Log (logging on)");
  Log("while on");
  EXPECT_EQ(Plugin()->Events().Count(), 1u);
}

TEST_F(LogConsole, HideAndShowKeepPositionAndColumnsAndAPositionOffTheScreensComesBack) {
  Plugin()->ShowLogWindow();
  HWND window = Plugin()->LogWindow().Handle();
  ::SetWindowPos(window, nullptr, 40, 50, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(Menu(kUnhideMenuKind, kLogColumnMenuExtra).substr(0, 39), L"Date/Time|Event|Rule/Exclusion Name|Win");
  // Column menu: the handle column on, the event column off.
  Plugin()->ExecuteCommand(kUnhideMenuKind, kLogColumnMenuExtra, 6);
  Plugin()->ExecuteCommand(kUnhideMenuKind, kLogColumnMenuExtra, 1);
  Log("row");
  ASSERT_TRUE(PumpUntil([&] { return Rows() == 1; }));
  EXPECT_EQ(ColumnCount(ListView()), 6);
  EXPECT_EQ(ItemText(ListView(), 0, 1), L"Rule row");
  wchar_t handle[16] = {};
  swprintf(handle, 16, L"%08X", static_cast<unsigned>(PackedHandle(window_.get())));
  EXPECT_EQ(ItemText(ListView(), 0, 5), handle) << "the handle column sits after the program";
  EXPECT_EQ(OptionText("columns_enabled"), "1,0,1,1,1,1,1,0,0");
  ::SendMessageW(ListView(), LVM_SETCOLUMNWIDTH, 0, 77);

  ::SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(OptionText("window_position"), "40,50,540,350");
  EXPECT_EQ(OptionText("column_widths").substr(0, 6), "77,85,");
  Plugin()->ShowLogWindow();
  window = Plugin()->LogWindow().Handle();
  RECT rect{};
  ::GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.top, 50);
  EXPECT_EQ(rect.right, 540);
  EXPECT_EQ(ColumnCount(ListView()), 6);
  EXPECT_EQ(::SendMessageW(ListView(), LVM_GETCOLUMNWIDTH, 0, 0), 77);
  EXPECT_EQ(ItemText(ListView(), 0, 5), handle);
  Plugin()->HideLogWindow();

  // A stored position off every screen opens on the virtual screen.
  Load(Document("-1", "-5000,-5000,-4400,-4600"));
  Plugin()->ShowLogWindow();
  ::GetWindowRect(Plugin()->LogWindow().Handle(), &rect);
  const RECT screen{::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                    ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  RECT overlap{};
  EXPECT_TRUE(::IntersectRect(&overlap, &rect, &screen)) << rect.left << "," << rect.top;
  EXPECT_EQ(rect.right - rect.left, 600);
}

TEST_F(LogConsole, ABurstSavesOnceAndLoadsBack) {
  Plugin()->SetSaveDelay(100);
  std::thread([&] {
    for (int i = 0; i < 30; ++i) Log("burst " + std::to_string(i), i % 3 + 1, i % 2 == 1);
  }).join();
  ASSERT_TRUE(PumpUntil([&] { return Plugin()->SaveCount() == 1; }));
  // The timer went with its save: nothing is armed until the next change.
  EXPECT_FALSE(::KillTimer(app_->GetHandlerWindow(), kLogSaveTimer));
  EXPECT_EQ(Plugin()->SaveCount(), 1);
  const std::string file = ReadFileBytes(ScratchFolder() + kEventLogFileName);
  EXPECT_EQ(ParseEventFile(file).size(), 30u);
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
  const std::vector<TEvent> before = Plugin()->Events().Snapshot();

  Load(Document("-1"));
  const std::vector<TEvent> after = Plugin()->Events().Snapshot();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(SameEvent(after[i], before[i])) << i;
  EXPECT_FALSE(Plugin()->Events().IsModified());

  // A detach with unsaved changes saves at once.
  Log("last");
  app_->DetachTree();
  EXPECT_EQ(ParseEventFile(ReadFileBytes(ScratchFolder() + kEventLogFileName)).size(), 31u);
}

// A reader that shares reading and writing but not deleting (as the C runtime opens a file)
// keeps the save from replacing the file: the events are not lost, the save comes again once
// the file is free.
TEST_F(LogConsole, ASaveThatAnOpenFileKeptOutComesAgain) {
  Plugin()->SetSaveDelay(100);
  const std::wstring path = ScratchFolder() + kEventLogFileName;
  Log("first");
  ASSERT_TRUE(PumpUntil([&] { return Plugin()->SaveCount() == 1; }));
  {
    win::FileHandle reader(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader);
    Log("second");
    ASSERT_TRUE(PumpUntil([&] { return Plugin()->FailedSaveCount() >= 1; }));
    EXPECT_EQ(Plugin()->SaveCount(), 1);
    EXPECT_TRUE(Plugin()->Events().IsModified());
  }
  ASSERT_TRUE(PumpUntil([&] { return Plugin()->SaveCount() == 2; })) << "the save did not come again";
  EXPECT_EQ(ParseEventFile(ReadFileBytes(path)).size(), 2u);
  EXPECT_FALSE(Plugin()->Events().IsModified());
}

TEST_F(LogConsole, TheRowMenuCopiesFindsAndOpensTheConfigurationWithTheRowsRecord) {
  Log("specific row", kLogRuleSpecific);
  Log("default row", kLogRuleDefault);
  Log("another", kLogRuleExclusion);
  Plugin()->ShowLogWindow();
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(Menu(kUnhideMenuKind, kLogRowMenuExtra),
            L"Copy|Copy line to Clipboard <Ctrl+C>|-|Find... <Ctrl+F>|Find next(off) <F3>|-|"
            L"Modify the rule of this window...|Create a rule for this window...|Exclude this window...|-|Clear log");

  // A right click on the second row (the default rule's): its menu opens and is ended by a
  // timer of this thread; the row stays remembered.
  RECT row{};
  row.left = LVIR_BOUNDS;
  ::SendMessageW(ListView(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  POINT at{row.left + 200, (row.top + row.bottom) / 2};
  ::ClientToScreen(ListView(), &at);
  openMenus = Manager().get();
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 300, &EndOpenMenu);
  ::SendMessageW(Plugin()->LogWindow().Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(ListView()),
                 MAKELPARAM(at.x, at.y));
  ::KillTimer(nullptr, timer);
  ASSERT_TRUE(Plugin()->LogWindow().ContextEvent());
  EXPECT_EQ(Plugin()->LogWindow().ContextEvent()->Caption, "default row");
  EXPECT_NE(Plugin()->LogWindow().ContextLine().find(L"\tdefault row\t"), std::wstring::npos);

  const std::string tail = " \\MainWindowName=-undefined-\\MainWindowUIElementName=-undefined-";
  Plugin()->ExecuteCommand(kUnhideMenuKind, kLogRowMenuExtra, kLogModifyRule);
  Plugin()->ExecuteCommand(kUnhideMenuKind, kLogRowMenuExtra, kLogCreateExclusion);
  ASSERT_EQ(app_->openedConfigurations.size(), 2u);
  EXPECT_EQ(app_->openedConfigurations[0], "08000002 " + AnsiBytesToHex(PackWindowInfo(TWindowInfo{})) + tail);
  TWindowInfo record;
  record.Wnd = HandleFromPacked<HWND>(0xFFFFFFFFu);
  record.FileName = "C:\\test.exe";
  record.WindowClass = "TestClass";
  record.WindowCaption = "default row";
  EXPECT_EQ(app_->openedConfigurations[1], "08000004 " + AnsiBytesToHex(PackWindowInfo(record)) + tail);

  // Copy line: the row's shown cells joined by tabs.
  Plugin()->ExecuteCommand(kUnhideMenuKind, kLogRowMenuExtra, kLogCopyLine);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  const HANDLE data = ::GetClipboardData(CF_TEXT);
  const std::string copied = data ? static_cast<const char*>(::GlobalLock(data)) : "";
  if (data) ::GlobalUnlock(data);
  ::CloseClipboard();
  EXPECT_EQ(AnsiToWide(copied), Plugin()->LogWindow().ContextLine());

  // Find next: the next row holding the text, wrapping around; no match keeps the selection.
  Plugin()->LogWindow().SetFindText(L"ROW", true);
  Plugin()->ExecuteCommand(kUnhideMenuKind, kLogRowMenuExtra, kLogFindNext);
  const auto selected = [&] {
    return static_cast<int>(::SendMessageW(ListView(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  };
  EXPECT_EQ(selected(), 1);
  Plugin()->ExecuteCommand(kUnhideMenuKind, kLogRowMenuExtra, kLogFindNext);
  EXPECT_EQ(selected(), 2);
  Plugin()->LogWindow().SetFindText(L"nowhere", true);
  Plugin()->ExecuteCommand(kUnhideMenuKind, kLogRowMenuExtra, kLogFindNext);
  EXPECT_EQ(selected(), 2);

  // A double click on a row opens the rule in the configuration program.
  Plugin()->LogWindow().ForgetContext();
  ::SendMessageW(ListView(), LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
  NMITEMACTIVATE activate{};
  activate.hdr.hwndFrom = ListView();
  activate.hdr.idFrom = 2;
  activate.hdr.code = NM_DBLCLK;
  activate.iItem = 2;
  ::SendMessageW(Plugin()->LogWindow().Handle(), WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&activate));
  ASSERT_EQ(app_->openedConfigurations.size(), 3u);
  EXPECT_EQ(app_->openedConfigurations[2].substr(0, 10), "08000005  ");
  EXPECT_NE(app_->openedConfigurations[2].find("rules_list\\context={\\params={\\UIElementName=Rule specific row}"),
            std::string::npos)
      << app_->openedConfigurations[2];
}

// The list as drawn: the row colours by rule kind (text) and event kind (background).
TEST_F(LogConsole, RowsAreDrawnInTheColoursOfTheirKinds) {
  Log("caption changed", kLogRuleSpecific, true);
  Plugin()->ShowLogWindow();
  const HWND list = ListView();
  RECT client{};
  ::GetClientRect(list, &client);
  HDC screen = ::GetDC(nullptr);
  win::MemoryDc memory(::CreateCompatibleDC(screen));
  win::Bitmap bitmap(::CreateCompatibleBitmap(screen, client.right, client.bottom));
  ::ReleaseDC(nullptr, screen);
  const HGDIOBJ old = ::SelectObject(memory.get(), bitmap.get());
  ::SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.get()), PRF_CLIENT | PRF_ERASEBKGND);
  RECT row{};
  row.left = LVIR_BOUNDS;
  ::SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  int background = 0, text = 0;
  for (int y = row.top; y < row.bottom; ++y)
    for (int x = row.left; x < std::min<LONG>(row.right, client.right); ++x) {
      const COLORREF pixel = ::GetPixel(memory.get(), x, y);
      background += pixel == 0xDDFFCC;
      text += pixel == 0xFF0000;
    }
  ::SelectObject(memory.get(), old);
  EXPECT_GT(background, 100) << "the caption-changed background";
  EXPECT_GT(text, 10) << "the specific rule's text colour";
}

}  // namespace
}  // namespace cadrelle::center
