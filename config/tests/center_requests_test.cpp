// The real configuration program as the real center starts it for a window, driven as a user
// drives it: keys typed with SendInput on the tests' virtual desktop. A hooked program's rule
// request (the requester's, for a window of its own) makes the center start CadrelleConfig.exe,
// which fetches the request and opens the rule's window; Ctrl+S applies it, the rules file
// holds what the window made, and the center publishes the rules anew. A repeated request
// brings the same window forward; "exclude this window" turns it to an exclusion with the
// rule's criteria and the rule switched off, and Ctrl+S applies that too.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "config/app/config_app.h"
#include "config/tests/config_program_fixture.h"
#include "config/tests/file_text.h"
#include "foundation/lock/file_access_mutex.h"
#include "support/tests/helpers/key_input.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "support/text/encoding.h"

namespace cadrelle::config {
namespace {

using testing::ConfigProgramWithCenter;
using testing::ReadFileText;
using testing::ShownWindowOf;

// A rule's window that the center asked for is captioned with what it edits: the rule's name,
// which for a window without a caption is the language's name of a new rule
// (resources/iniresource/default.lng), or the excluded windows.
constexpr wchar_t kUnnamedRuleCaption[] = L"Window rule";
constexpr wchar_t kExclusionCaption[] = L"Excluded windows";

// A control's text, asked of its own process (an edit keeps its text to itself).
std::wstring ControlText(HWND control) {
  wchar_t text[512] = {};
  DWORD_PTR copied = 0;
  if (!::SendMessageTimeoutW(control, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied))
    return {};
  return std::wstring(text, std::min<std::size_t>(copied, 511));
}

struct ChildSearch {
  const wchar_t* className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectShownChild(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<ChildSearch*>(data);
  wchar_t name[64] = {};
  ::GetClassNameW(child, name, 64);
  if (::lstrcmpiW(name, search->className) == 0 && ::IsWindowVisible(child)) search->found.push_back(child);
  return TRUE;
}

std::vector<HWND> ShownChildren(HWND form, const wchar_t* className) {
  ChildSearch search{className, {}};
  ::EnumChildWindows(form, &CollectShownChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The texts of the form's shown edits, quoted, for the checks and their messages.
std::string EditTexts(HWND form) {
  std::string texts;
  for (HWND edit : ShownChildren(form, L"Edit")) texts += " \"" + WideToUtf8(ControlText(edit)) + "\"";
  return texts;
}

HWND ButtonOf(HWND form, const std::wstring& caption) {
  for (HWND button : ShownChildren(form, L"Button"))
    if (ControlText(button) == caption) return button;
  return nullptr;
}

class CenterRequests : public ConfigProgramWithCenter {
 protected:
  CenterRequests() { desktop_ = cadrelle::testing::kTestDesktopName; }

  void SetUp() override {
    ConfigProgramWithCenter::SetUp();
    if (HasFatalFailure()) return;
    // The real program in the center's folder, where the center starts it.
    ASSERT_TRUE(::CopyFileW((cadrelle::testing::ProgramFolder() + L"CadrelleConfig.exe").c_str(),
                            (program_ + L"CadrelleConfig.exe").c_str(), FALSE));
  }

  // The process of the running configuration program; 0 while none runs.
  static DWORD ConfigurationProcess() {
    DWORD process = 0;
    if (const HWND handler = ::FindWindowA(kConfigHandlerWindowClass, kConfigHandlerWindowTitle))
      ::GetWindowThreadProcessId(handler, &process);
    return process;
  }

  // The rule's window of the running program, once it shows with the caption it must have.
  static HWND RuleWindow(const std::wstring& caption) {
    HWND form = nullptr;
    cadrelle::testing::PumpUntil(
        [&] {
          const DWORD process = ConfigurationProcess();
          form = process ? ShownWindowOf(process, caption) : nullptr;
          return form != nullptr;
        },
        kStartMs);
    return form;
  }

  // Asks the center as the requester's hooked program does (5 new, 6 modify, 13 exclude).
  void Request(int code, const std::string& window) {
    ASSERT_TRUE(requester_.Ask("rule " + std::to_string(code) + " " + window, "reply ").has_value())
        << requester_.Transcript();
  }

  // Ctrl+S typed into the form brought to the front: what it applied reaches the rules file,
  // and the center publishes the rules anew.
  void ApplyByKeys(HWND form) {
    const std::string before = ReadFileText(config_ + L"WindowRules.ini");
    const std::uint32_t published = RulesId();
    ASSERT_NE(published, 0u);
    ::SetForegroundWindow(form);
    ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ::GetForegroundWindow() == form; }, kStartMs))
        << "the rule's window does not come to the front";
    cadrelle::testing::TypeWithControl('S');
    ASSERT_TRUE(cadrelle::testing::PumpUntil(
        [&] { return ReadFileText(config_ + L"WindowRules.ini") != before; }, kStartMs))
        << "Ctrl+S saved nothing";
    EXPECT_EQ(RulesIdAfter(published), published + 1) << "the center did not publish the saved rules";
    const HWND apply = ButtonOf(form, L"Apply");
    ASSERT_TRUE(apply);
    EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindowEnabled(apply); }, kStartMs))
        << "Apply stays on with everything applied";
  }
};

TEST_F(CenterRequests, TheRulesWindowTheCenterAsksForAppliesByKeysAndAnExclusionFollows) {
  // "/" cannot stand in a rule's name: the new rule is named after the caption with "\".
  const std::string window = requester_.Ask("window Sales/Q1", "window ").value_or("").substr(7);
  ASSERT_FALSE(window.empty());

  struct Step {
    const char* what;
    int request;
    const wchar_t* caption;            // the window's caption
    std::vector<std::wstring> edits;   // texts the window's edits show
    std::vector<std::string> applied;  // what the rules file holds after Ctrl+S
  };
  const std::vector<Step> steps = {
      {"the rule of a window no rule takes: a new one, filled from the window",
       6,
       L"Sales\\Q1",
       {L"Sales\\Q1", L"Static", L"Sales/Q1"},
       {"<window_rule name=\"Sales\\Q1\"", "criterion_text\">Static<", "criterion_text\">Sales/Q1<"}},
      {"exclude the window: the rule's criteria, the rule switched off",
       13,
       kExclusionCaption,
       {L"Static", L"Sales/Q1"},
       {"<condition name=\"Sales\\Q1\"",
        "<window_rule name=\"Sales\\Q1\" type=\"WINDOWRULE\"><params><param name=\"Enabled\">0</param>"}},
  };
  HWND form = nullptr;
  DWORD process = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Request(step.request, window);
    ASSERT_FALSE(HasFatalFailure());
    form = RuleWindow(step.caption);
    ASSERT_TRUE(form) << "no rule's window of the program";
    if (process == 0) process = ConfigurationProcess();
    EXPECT_EQ(ConfigurationProcess(), process) << "another program took the request";
    EXPECT_TRUE(cadrelle::testing::PumpUntil(
        [&] {
          const std::vector<HWND> edits = ShownChildren(form, L"Edit");
          return std::all_of(step.edits.begin(), step.edits.end(), [&](const std::wstring& text) {
            return std::any_of(edits.begin(), edits.end(), [&](HWND edit) { return ControlText(edit) == text; });
          });
        },
        kStartMs))
        << "edits:" << EditTexts(form);
    // What the request made is a change of the window: Apply is on before anything is typed.
    const HWND apply = ButtonOf(form, L"Apply");
    ASSERT_TRUE(apply);
    EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return ::IsWindowEnabled(apply) != FALSE; }, kStartMs))
        << "Apply is off for what the request made";
    ApplyByKeys(form);
    ASSERT_FALSE(HasFatalFailure());
    const std::string rules = ReadFileText(config_ + L"WindowRules.ini");
    for (const std::string& text : step.applied) EXPECT_NE(rules.find(text), std::string::npos) << text << "\n" << rules;

    if (step.request != 6) continue;
    // A repeated request, with another window in front, brings the same window forward: the
    // rule is the one that applies now, and no second rule or window is made.
    const HWND front = ::CreateWindowExW(0, L"STATIC", L"front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100,
                                         nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(front);
    ::SetForegroundWindow(front);
    ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ::GetForegroundWindow() == front; }, kStartMs));
    Request(6, window);
    EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return ::GetForegroundWindow() == form; }, kStartMs))
        << "the rule's window did not come forward";
    EXPECT_EQ(RuleWindow(step.caption), form);
    EXPECT_EQ(ReadFileText(config_ + L"WindowRules.ini").find("Sales\\Q1 2"), std::string::npos);
    EXPECT_EQ(EditTexts(form).find("Sales\\Q1 2"), std::string::npos) << EditTexts(form);
    ::DestroyWindow(front);
  }
  EXPECT_EQ(CountInLog("TCBApp;App;AppSave"), 2);
  EXPECT_EQ(CountInLog("TCBApp;App;Started"), 1);
}

// A second start of the program while it runs with the rule's window minimized behind another
// window: the running program restores its window and brings it to the front, and the second
// one ends without a window of its own.
TEST_F(CenterRequests, ASecondStartRestoresTheRunningProgramsWindowAndEnds) {
  const std::string window = requester_.Ask("window", "window ").value_or("").substr(7);
  ASSERT_FALSE(window.empty());
  Request(6, window);
  const HWND form = RuleWindow(kUnnamedRuleCaption);
  ASSERT_TRUE(form);
  const DWORD process = ConfigurationProcess();
  const HWND front = ::CreateWindowExW(0, L"STATIC", L"front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100,
                                       nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(front);
  ::ShowWindow(form, SW_MINIMIZE);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ::IsIconic(form) != FALSE; }, kStartMs));
  // The minimize hands the activation on late: the test's window is put in front once more
  // until it stays there.
  ASSERT_TRUE(cadrelle::testing::PumpUntil(
      [&] {
        if (::GetForegroundWindow() != front) ::SetForegroundWindow(front);
        return ::GetForegroundWindow() == front;
      },
      kStartMs));

  EXPECT_EQ(RunToEnd(L"CadrelleConfig.exe", L""), 0u);
  EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsIconic(form) && ::GetForegroundWindow() == form; }, kStartMs))
      << "the running program's window stays minimized or behind";
  EXPECT_EQ(ConfigurationProcess(), process);
  EXPECT_EQ(CountInLog("TCBApp;App;Started"), 1) << "the second start built a tree of its own";
  ::DestroyWindow(front);
}

// The focused control of the window's thread (another process's), null while none.
HWND FocusOf(HWND form) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(form, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

// Shown before in reading order: wholly above, or in the same row and to the left.
bool ReadsBefore(HWND a, HWND b) {
  RECT ra{}, rb{};
  ::GetWindowRect(a, &ra);
  ::GetWindowRect(b, &rb);
  if (ra.bottom <= rb.top) return true;
  const bool sameRow = ra.top < rb.bottom && rb.top < ra.bottom;
  return sameRow && ra.left < rb.left;
}

// The rule's window the center asked for opens with the rule's name focused and its text
// selected, so what the user types renames the rule; Tab walks the controls as they are shown,
// top to bottom and left to right, with OK, Cancel and Apply last; Enter in the focused name
// is OK and Esc in an unchanged window is Cancel.
TEST_F(CenterRequests, TheRulesWindowOpensOnTheNameAndTabWalksItAsShown) {
  const std::string window = requester_.Ask("window Focus_Test", "window ").value_or("").substr(7);
  ASSERT_FALSE(window.empty());
  Request(6, window);
  ASSERT_FALSE(HasFatalFailure());
  const HWND form = RuleWindow(L"Focus_Test");
  ASSERT_TRUE(form) << "no rule's window of the program";
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ::GetForegroundWindow() == form; }, kStartMs));
  HWND name = nullptr;
  EXPECT_TRUE(cadrelle::testing::PumpUntil(
      [&] {
        name = FocusOf(form);
        return name && ClassOf(name) == L"Edit" && ControlText(name) == L"Focus_Test";
      },
      kStartMs))
      << "focused: " << WideToUtf8(ClassOf(FocusOf(form))) << " \"" << WideToUtf8(ControlText(FocusOf(form))) << "\"";
  ASSERT_TRUE(name);

  std::vector<HWND> walk = {name};
  for (int i = 0; i < 100; ++i) {
    cadrelle::testing::TypeKeys({VK_TAB});
    ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return FocusOf(form) != walk.back(); }, kStartMs))
        << "Tab stays on " << WideToUtf8(ClassOf(walk.back())) << " \"" << WideToUtf8(ControlText(walk.back())) << "\"";
    if (FocusOf(form) == name) break;
    walk.push_back(FocusOf(form));
  }
  ASSERT_EQ(FocusOf(form), name) << "Tab does not come round to the name";
  std::string order;
  for (HWND stop : walk) order += " " + WideToUtf8(ClassOf(stop)) + ":\"" + WideToUtf8(ControlText(stop)) + "\"";
  ASSERT_GE(walk.size(), 5u) << order;
  const std::vector<std::wstring> lastRow = {L"OK", L"Cancel", L"Apply"};
  for (std::size_t i = 0; i < lastRow.size(); ++i)
    EXPECT_EQ(ControlText(walk[walk.size() - lastRow.size() + i]), lastRow[i]) << order;
  for (std::size_t i = 1; i < walk.size(); ++i)
    EXPECT_TRUE(ReadsBefore(walk[i - 1], walk[i])) << "stop " << i << " of" << order;

  // Tab came back to the name with its text selected: typing replaces it, Enter is OK.
  const win::Handle program{::OpenProcess(SYNCHRONIZE, FALSE, ConfigurationProcess())};
  ASSERT_TRUE(program);
  const std::string before = ReadFileText(config_ + L"WindowRules.ini");
  cadrelle::testing::TypeText(L"Typed name");
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ControlText(name) == L"Typed name"; }, kStartMs))
      << "\"" << WideToUtf8(ControlText(name)) << "\"";
  cadrelle::testing::TypeKeys({VK_RETURN});
  EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); }, kStartMs)) << "Enter did not close";
  EXPECT_TRUE(cadrelle::testing::PumpUntil(
      [&] { return ReadFileText(config_ + L"WindowRules.ini").find("<window_rule name=\"Typed name\"") != std::string::npos; },
      kStartMs))
      << "Enter applied nothing\n" << before;

  // The program ends with its last window; asked again, the center starts it anew, and the
  // window shows the rule unchanged: Esc in the focused name closes it.
  ASSERT_EQ(::WaitForSingleObject(program.get(), kStartMs), WAIT_OBJECT_0) << "the program stays after its window";
  Request(6, window);
  ASSERT_FALSE(HasFatalFailure());
  const HWND again = RuleWindow(L"Typed name");
  ASSERT_TRUE(again);
  ASSERT_TRUE(cadrelle::testing::PumpUntil(
      [&] { return ::GetForegroundWindow() == again && ControlText(FocusOf(again)) == L"Typed name"; }, kStartMs))
      << "focused: \"" << WideToUtf8(ControlText(FocusOf(again))) << "\"";
  cadrelle::testing::TypeKeys({VK_ESCAPE});
  EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(again); }, kStartMs)) << "Esc did not close";
}

// The user asks for a rule's window just as the program closes its last one. The request must
// not go with the program: the window opens and stays, and applies. The program is held inside
// the close by the lock of its event log, where it notes the window's close before the window
// leaves the program and the loop ends with it; the center hands the request over meanwhile.
TEST_F(CenterRequests, ARequestAsTheLastWindowClosesOpensItsWindowInARunningProgram) {
  const std::string closing = requester_.Ask("window Closing", "window ").value_or("").substr(7);
  const std::string asked = requester_.Ask("window Asked", "window ").value_or("").substr(7);
  ASSERT_FALSE(closing.empty());
  ASSERT_FALSE(asked.empty());
  Request(6, closing);
  ASSERT_FALSE(HasFatalFailure());
  const HWND form = RuleWindow(L"Closing");
  ASSERT_TRUE(form) << "no rule's window of the program";
  // Saved first: Esc then closes the window without a question.
  ApplyByKeys(form);
  ASSERT_FALSE(HasFatalFailure());
  const HWND handler = ::FindWindowA(kConfigHandlerWindowClass, kConfigHandlerWindowTitle);
  ASSERT_TRUE(handler);
  {
    TFileAccessMutex logLock(config_ + L"ConfigEvents.log");
    ASSERT_TRUE(logLock.IsValid());
    cadrelle::testing::TypeKeys({VK_ESCAPE});
    ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindowVisible(form); }, kStartMs))
        << "Esc did not close";
    // At the lock the program answers nothing more.
    DWORD_PTR answer = 0;
    ASSERT_TRUE(cadrelle::testing::PumpUntil(
        [&] { return !::SendMessageTimeoutW(handler, WM_NULL, 0, 0, SMTO_BLOCK, 500, &answer); }, kStartMs))
        << "the program never waited for its log";
    // A new rule for the window (the saved rule would take it: both are the requester's).
    Request(5, asked);
    ASSERT_FALSE(HasFatalFailure());
  }
  const HWND again = RuleWindow(L"Asked");
  ASSERT_TRUE(again) << "the request was lost as the program ended";
  EXPECT_TRUE(cadrelle::testing::PumpUntil(
      [&] {
        const std::vector<HWND> edits = ShownChildren(again, L"Edit");
        return std::any_of(edits.begin(), edits.end(), [](HWND edit) { return ControlText(edit) == L"Asked"; });
      },
      kStartMs))
      << "edits:" << EditTexts(again);
  // The window stays with a program that serves it: what it holds applies.
  ApplyByKeys(again);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_NE(ReadFileText(config_ + L"WindowRules.ini").find("<window_rule name=\"Asked\""), std::string::npos);
  // The loop that ran on ends with its last window, as the first one did.
  const win::Handle program{::OpenProcess(SYNCHRONIZE, FALSE, ConfigurationProcess())};
  ASSERT_TRUE(program);
  cadrelle::testing::TypeKeys({VK_ESCAPE});
  EXPECT_EQ(::WaitForSingleObject(program.get(), kStartMs), WAIT_OBJECT_0) << "the program stays after its last window";
}

}  // namespace
}  // namespace cadrelle::config
