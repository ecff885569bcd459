// Where a model window opens and what it keeps between runs: centred without a stored place,
// back where the user dragged it, centred when its place is on no monitor, maximized with its
// normal bounds kept; where "UIPreferences.ini" lives and when it is not written; stored texts
// that do not fit; the DPI events; random names; and refreshes another process cannot forge.
#include <gtest/gtest.h>

#include <regex>

#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "ui/controls/tests/ui_root_fixture.h"

namespace cadrelle::controltest {
namespace {

RECT WorkAreaOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

RECT RectOf(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

// Centred in the area, to the pixel either way (odd differences round).
void ExpectCentred(const RECT& r, const RECT& area) {
  EXPECT_LE(std::abs((r.left - area.left) - (area.right - r.right)), 1) << r.left << " " << r.right;
  EXPECT_LE(std::abs((r.top - area.top) - (area.bottom - r.bottom)), 1) << r.top << " " << r.bottom;
}

// The left button down at one point, moves in steps to another and up there, as one input.
void DragWithMouse(POINT from, POINT to) {
  const LONG width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
  std::vector<INPUT> inputs;
  auto add = [&](POINT p, DWORD button) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = (p.x * 65536 + width - 1) / width;
    input.mi.dy = (p.y * 65536 + height - 1) / height;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
    inputs.push_back(input);
  };
  add(from, MOUSEEVENTF_LEFTDOWN);
  for (int step = 1; step <= 8; ++step)
    add(POINT{from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8}, 0);
  add(to, MOUSEEVENTF_LEFTUP);
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

class UIWindowPlaces : public UIRootTest {
 protected:
  RefPtr<TUIWindow> OpenMain() {
    ui()->SetTerminateWhenEmpty(false);
    ui()->OpenWindow("main_wnd", nullptr, nullptr, {}, nullptr);
    RefPtr<TUIWindow> w = window("main_wnd");
    if (w) PumpUntil([&] { return ::IsWindowVisible(Form(*w)); });
    return w;
  }
  static HWND Form(TUIWindow& w) { return w.GetForm() ? w.GetForm()->HandleIfExists() : nullptr; }
  // The window of the control at that path of the window.
  static HWND ControlWindow(TUIWindow& w, const char* path) {
    return dynamic_cast<widgets::WinWidget*>(w.FindControl(path)->GetControl())->HandleIfExists();
  }
  void CloseMain(TUIWindow& w) {
    w.Close(true);
    ASSERT_TRUE(WaitUntilGone("main_wnd"));
  }
  // The session ends (the preferences are written) and a new one loads them.
  void NextSession() {
    app->Detach();
    LoadApp();
  }
  void WritePreferences(const std::string& controls) {
    std::ofstream file(std::filesystem::path(PreferencesFile(UIPreferencesFolder())), std::ios::binary);
    file << "<ui_preferences>" << controls << "</ui_preferences>";
  }
};

TEST_F(UIWindowPlaces, ACentredWindowThatWasMovedReopensWhereTheUserLeftIt) {
  LoadApp();
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  HWND form = Form(*w);
  const RECT first = RectOf(form);
  ExpectCentred(first, WorkAreaOf(form));
  EXPECT_EQ(ParamInt(w.get(), "Left", 0), kNoStoredPosition);

  ASSERT_TRUE(Foreground(form));
  const POINT grip{(first.left + first.right) / 2, first.top + ::GetSystemMetrics(SM_CYCAPTION) / 2 + 2};
  ASSERT_TRUE(testing::MouseTo(grip));
  DragWithMouse(grip, POINT{grip.x - 70, grip.y + 50});
  ASSERT_TRUE(PumpUntil([&] { return RectOf(form).left == first.left - 70 && RectOf(form).top == first.top + 50; }))
      << RectOf(form).left << "," << RectOf(form).top << " from " << first.left << "," << first.top;
  EXPECT_EQ(ParamInt(w.get(), "Left", 0), first.left - 70);
  EXPECT_EQ(ParamInt(w.get(), "Top", 0), first.top + 50);
  CloseMain(*w);

  NextSession();
  w = OpenMain();
  ASSERT_TRUE(w);
  const RECT again = RectOf(Form(*w));
  EXPECT_EQ(again.left, first.left - 70);
  EXPECT_EQ(again.top, first.top + 50);
  EXPECT_EQ(again.right - again.left, first.right - first.left);
  EXPECT_EQ(ParamWide(w.get(), "Position", L""), L"poScreenCenter");
}

TEST_F(UIWindowPlaces, APlaceOnNoMonitorIsCentredInTheWorkArea) {
  WritePreferences(R"(<control name="/UI/main_wnd"><Left>-9000</Left><Top>-9000</Top><Width>330</Width>)"
                   R"(<Height>210</Height></control>)");
  LoadApp();
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  const RECT r = RectOf(Form(*w));
  EXPECT_EQ(r.right - r.left, 330);
  EXPECT_EQ(r.bottom - r.top, 210);
  ExpectCentred(r, WorkAreaOf(Form(*w)));
}

TEST_F(UIWindowPlaces, ADesktopChangeCentresAWindowThatNoMonitorShows) {
  WritePreferences(R"(<control name="/UI/main_wnd"><Left>70</Left><Top>60</Top></control>)");
  LoadApp();
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  EXPECT_EQ(RectOf(Form(*w)).left, 70);
  // A desktop change that leaves the window where a monitor shows it moves nothing.
  ExecuteNamedCommand(w.get(), w.get(), "DesktopChanged");
  EXPECT_EQ(RectOf(Form(*w)).left, 70);
  ::SetWindowPos(Form(*w), nullptr, -9000, -9000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RefPtr<IUICommand> command = ExecuteNamedCommand(w.get(), w.get(), "DesktopChanged");
  ASSERT_TRUE(command);
  EXPECT_EQ(command->GetHandled(), -1);
  ExpectCentred(RectOf(Form(*w)), WorkAreaOf(Form(*w)));
}

TEST_F(UIWindowPlaces, AStoredTextThatDoesNotFitIsSkippedAndLogged) {
  const std::wstring folder = ScratchFolder(L"uiroot-log");
  SetConfigFolder(folder);
  WritePreferences(R"(<control name="/UI/main_wnd"><Left>left</Left><Top>40</Top><Width>12x</Width>)"
                   R"(<Height>210</Height><WindowState>wsNowhere</WindowState></control>)");
  LoadApp();
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ParamInt(w.get(), "Width", 0), 320);
  EXPECT_EQ(ParamInt(w.get(), "Height", 0), 210);
  EXPECT_FALSE(::IsZoomed(Form(*w)));
  const std::string log = ReadWholeFile(EventLogFilePath());
  EXPECT_NE(log.find("LoadIntersessionParams;Left"), std::string::npos) << log;
  EXPECT_NE(log.find("LoadIntersessionParams;Width"), std::string::npos) << log;
  testing::RemoveFolderTree(folder);
}

TEST_F(UIWindowPlaces, AMaximizedWindowKeepsItsNormalBoundsAndComesBackMaximized) {
  WritePreferences(R"(<control name="/UI/main_wnd"><Left>60</Left><Top>50</Top><Width>330</Width>)"
                   R"(<Height>210</Height></control>)");
  LoadApp();
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  ::ShowWindow(Form(*w), SW_MAXIMIZE);
  ASSERT_TRUE(PumpUntil([&] { return ParamWide(w.get(), "WindowState", L"") == L"wsMaximized"; }));
  EXPECT_TRUE(::IsZoomed(Form(*w)));
  EXPECT_EQ(ParamInt(w.get(), "Left", 0), 60);
  EXPECT_EQ(ParamInt(w.get(), "Width", 0), 330);
  EXPECT_EQ(ParamInt(w.get(), "Height", 0), 210);
  CloseMain(*w);

  NextSession();
  w = OpenMain();
  ASSERT_TRUE(w);
  EXPECT_TRUE(::IsZoomed(Form(*w)));
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  ::GetWindowPlacement(Form(*w), &placement);
  EXPECT_EQ(placement.rcNormalPosition.left, 60);
  EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, 330);
  ::ShowWindow(Form(*w), SW_RESTORE);
  ASSERT_TRUE(PumpUntil([&] { return ParamWide(w.get(), "WindowState", L"") == L"wsNormal"; }));
  EXPECT_EQ(RectOf(Form(*w)).left, 60);
}

TEST_F(UIWindowPlaces, ThePreferencesLiveInTheCustomFolderElseInTheUsersOwn) {
  const std::wstring custom = ScratchFolder(L"uiroot-custom");
  struct Case {
    std::wstring location;
    std::wstring folder;
  };
  const Case cases[] = {{L"1", GetUserAppDataFolder()}, {L"2", GetUserAppDataFolder()}, {custom, custom}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.location.begin(), c.location.end()));
    RegistryWriteString(HKEY_CURRENT_USER, kRegistryRoot, kConfigFilesLocationValue, c.location);
    SetConfigFolder(GetConfigFolder());
    const std::wstring file = PreferencesFile(c.folder);
    ::DeleteFileW(file.c_str());
    LoadApp();
    EXPECT_EQ(ui()->PreferencesFolder(), IncludeTrailingBackslashW(c.folder));
    RefPtr<TUIWindow> w = OpenMain();
    ASSERT_TRUE(w);
    CloseMain(*w);
    app->Detach();
    EXPECT_NE(ReadWholeFile(file).find("/UI/main_wnd"), std::string::npos);
    ::DeleteFileW(file.c_str());
  }
  testing::RemoveFolderTree(custom);
}

TEST_F(UIWindowPlaces, NothingIsWrittenAfterARestartWasAsked) {
  const std::wstring file = PreferencesFile(UIPreferencesFolder());
  LoadApp();
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  CloseMain(*w);
  ui()->SetParam("NeedToRestart", Value::Bool(true));
  app->Detach();
  EXPECT_EQ(::GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(UIWindowPlaces, ADpiChangeGivesItsThreeEventsOnceAndIgnoresOneMeanwhile) {
  LoadApp();
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  auto& form = *w->GetForm();
  const int before = form.FormPixelsPerInch();
  const int width = ParamInt(w.get(), "Width", 0);
  TEventProbe::Log().clear();
  TEventProbe::NestedDpi() = before * 3;
  RECT suggested = RectOf(Form(*w));
  const int dpi = before * 2;
  ::SendMessageW(Form(*w), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  // Each of the two probes hears each event once, in order; the change that came meanwhile left
  // no trace.
  const std::vector<std::string> expected = {
      "event 11 0", "event 11 0", "event 12 " + std::to_string(dpi), "event 12 " + std::to_string(dpi),
      "event 13 0", "event 13 0"};
  EXPECT_EQ(TEventProbe::Log(), expected);
  EXPECT_EQ(TEventProbe::NestedDpi(), 0);
  EXPECT_EQ(form.FormPixelsPerInch(), dpi);
  EXPECT_NEAR(ParamInt(w.get(), "Width", 0) - (RectOf(Form(*w)).right - RectOf(Form(*w)).left), 0, 1);
  EXPECT_GT(ParamInt(w.get(), "Width", 0), width);
  // The same DPI again changes nothing.
  TEventProbe::Log().clear();
  ::SendMessageW(Form(*w), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_TRUE(TEventProbe::Log().empty());
}

TEST_F(UIWindowPlaces, AControlThatTakesTheFocusWhileTheWindowOpensHasItOnceTheWindowShows) {
  LoadApp();
  TFocusProbe::FocusWhenShown() = true;
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  EXPECT_FALSE(TFocusProbe::FocusWhenShown());
  HWND probe = dynamic_cast<widgets::WinWidget*>(w->FindControl("panel/focus_probe")->GetControl())->HandleIfExists();
  ASSERT_TRUE(probe);
  // Not while the form was hidden: the request waited until it showed.
  EXPECT_NE(TFocusProbe::FocusAfterRequest(), probe);
  ASSERT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == Form(*w); }));
  Fence();
  EXPECT_EQ(::GetFocus(), probe);
  EXPECT_EQ(w->GetParamDef("ActiveControl", Value()).ToAnsi(), "panel/focus_probe");
  // The window's virtual param moves the focus, and names nothing without a control.
  w->SetParam("ActiveControl", Value(std::string("panel/probe")));
  EXPECT_EQ(::GetFocus(), dynamic_cast<widgets::WinWidget*>(w->FindControl("panel/probe")->GetControl())->HandleIfExists());
  EXPECT_EQ(w->GetParamDef("ActiveControl", Value()).ToAnsi(), "panel/probe");
  EXPECT_TRUE(w->HasParam("ActiveControl"));
}

// The UI contexts' focus part: "main_control/..." names the control below the main control; a
// control that cannot take the focus yet (its page not shown) takes it once it is realized; and
// the form gives the focus back to its control whenever it is activated again.
TEST_F(UIWindowPlaces, TheActiveControlOfAContextTakesTheFocusWhenItCanAndKeepsItOverActivations) {
  LoadApp();
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  ASSERT_TRUE(Foreground(Form(*w)));
  const HWND probe = ControlWindow(*w, "panel/probe");
  const HWND focusProbe = ControlWindow(*w, "panel/focus_probe");
  w->AddParam("MainControlName", Value(std::string("panel")), 0);
  w->SetParam("ActiveControl", Value(std::string("main_control/probe")));
  EXPECT_EQ(::GetFocus(), probe);

  // Not shown yet: the focus stays; realized, the control takes it.
  RefPtr<IUIControl> later = w->FindControl("panel/focus_probe");
  later->Unrealize();
  w->SetParam("ActiveControl", Value(std::string("main_control/focus_probe")));
  EXPECT_EQ(::GetFocus(), probe);
  later->Realize();
  EXPECT_EQ(::GetFocus(), focusProbe);

  // Another window activated and the form again: the focus comes back to the control.
  const HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 80, nullptr,
                                       nullptr, nullptr, nullptr);
  ASSERT_TRUE(Foreground(other));
  ASSERT_TRUE(Foreground(Form(*w)));
  Fence();
  EXPECT_EQ(::GetFocus(), focusProbe);
  ::DestroyWindow(other);
}

// A control named by a context that cannot take the focus yet gives up its claim when the user
// puts the focus on another control meanwhile (Tab through the program's message loop, or a
// click): its later realize leaves the focus where the user put it.
TEST_F(UIWindowPlaces, AWaitingActiveControlGivesWayToTheUsersFocus) {
  LoadApp();
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  ASSERT_TRUE(Foreground(Form(*w)));
  const HWND probe = ControlWindow(*w, "panel/probe");
  const HWND focusProbe = ControlWindow(*w, "panel/focus_probe");
  RefPtr<IUIControl> later = w->FindControl("panel/focus_probe");
  HWND chosen = nullptr;  // where the user put the focus
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "a click" : "Tab");
    w->SetParam("ActiveControl", Value(std::string("panel/probe")));
    ASSERT_EQ(::GetFocus(), probe);
    later->Unrealize();
    w->SetParam("ActiveControl", Value(std::string("panel/focus_probe")));
    ASSERT_EQ(::GetFocus(), probe);
    if (!click) {
      // The user's Tab, as the keyboard delivers it to the focused control.
      ::PostMessageW(probe, WM_KEYDOWN, VK_TAB, 0);
      ::PostMessageW(probe, WM_KEYUP, VK_TAB, 0xC0000000);
      Fence();
      chosen = ::GetFocus();
      ASSERT_NE(chosen, probe) << "Tab moved nothing";
      ASSERT_TRUE(::IsChild(Form(*w), chosen));
    } else {
      // The user's click on a control that takes the focus when clicked (an edit of the form).
      chosen = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 200, 100, 80, 22, Form(*w),
                                 nullptr, nullptr, nullptr);
      ASSERT_TRUE(chosen);
      ::SetWindowPos(chosen, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // above the form's panel
      RECT place{};
      ::GetWindowRect(chosen, &place);
      const POINT middle{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
      DragWithMouse(middle, middle);
      ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == chosen; })) << "the click moved nothing";
    }
    later->Realize();
    EXPECT_NE(::GetFocus(), focusProbe) << "the realize took the focus the user chose";
    EXPECT_EQ(::GetFocus(), chosen);
  }
}

TEST_F(UIWindowPlaces, AnAlignedFormDoesNotStartTheMoveLoop) {
  LoadApp();
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  ASSERT_TRUE(Foreground(Form(*w)));
  for (const wchar_t* align : {L"alNone", L"alTop"}) {
    SCOPED_TRACE(std::string(align, align + 6));
    w->SetParam("Align", Value(std::wstring(align)));
    // The keyboard move loop holds the mouse while it runs; the job runs inside it (the loop
    // dispatches what it does not use) and ends it with Esc.
    HWND captured = nullptr;
    bool ran = false;
    ::PostMessageW(Form(*w), WM_SYSCOMMAND, SC_MOVE, 0);
    widgets::Application::Current()->Queue([&] {
      ran = true;
      captured = ::GetCapture();
      if (captured) ::PostMessageW(captured, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    ASSERT_TRUE(PumpUntil([&] { return ran; }));
    EXPECT_EQ(captured != nullptr, std::wstring(align) == L"alNone");
    PumpUntil([] { return !::GetCapture(); });
  }
}

TEST_F(UIWindowPlaces, ARandomNameAddsANumberUpTo9999) {
  LoadApp();
  ui()->SetTerminateWhenEmpty(false);
  const std::regex pattern("random_window([0-9]{1,4})");
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    ui()->OpenWindow("random_window", nullptr, nullptr, {}, nullptr);
    ASSERT_EQ(ui()->WindowCount(), i + 1);
    const std::string name = ui()->GetContent()->GetItemI(i)->GetName();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(name, match, pattern)) << name;
    EXPECT_LE(std::stoi(match[1]), 9999);
    for (const std::string& other : names) EXPECT_NE(name, other);
    names.push_back(name);
  }
}

TEST_F(UIWindowPlaces, RefreshTokensThatAnotherProcessPostsAreIgnored) {
  LoadApp();
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  auto* form = dynamic_cast<TUIMainForm*>(w->GetForm());
  RefPtr<IUIElement> element = app->FindElement("/");
  RefPtr<ParamCounter> counter = MakeRef<ParamCounter>("Refreshed");
  element->AddSession(counter.get());
  w->PostAsyncRefresh(element.get(), "Refreshed", Value::Int32(1));
  // The real post is taken out of the queue and held back while the forged ones arrive.
  MSG own{};
  ASSERT_TRUE(::PeekMessageW(&own, Form(*w), TUIMainForm::kAsyncRefreshMessage, TUIMainForm::kAsyncRefreshMessage,
                             PM_REMOVE));
  ASSERT_EQ(form->Refreshes().Pending(), 1u);
  wchar_t args[200];
  std::swprintf(args, 200, L"%llx %x %llx %llx %llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(Form(*w))),
                TUIMainForm::kAsyncRefreshMessage, static_cast<unsigned long long>(own.lParam + 1), 0ull,
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(element.get())));
  testing::ChildProcess poster;
  ASSERT_TRUE(poster.Start(testing::ProgramFolder() + L"message_poster.exe", args, testing::kTestDesktopName));
  ASSERT_EQ(::WaitForSingleObject(poster.Process(), 20000), WAIT_OBJECT_0);
  DWORD code = 1;
  ::GetExitCodeProcess(poster.Process(), &code);
  ASSERT_EQ(code, 0u);
  Fence();
  EXPECT_EQ(counter->count, 0);
  EXPECT_EQ(form->Refreshes().Pending(), 1u);
  ::PostMessageW(Form(*w), own.message, own.wParam, own.lParam);
  ASSERT_TRUE(PumpUntil([&] { return counter->count == 1; }));
  EXPECT_EQ(form->Refreshes().Pending(), 0u);
  element->RemoveSession(counter.get());
}

}  // namespace
}  // namespace cadrelle::controltest
