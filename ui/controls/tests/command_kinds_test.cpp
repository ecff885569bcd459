// The command kinds that open or reach windows: the frame over a stored rectangle, forms
// started by class name without waiting for them, and links to controls of the window.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/win/unique_handle.h"
#include "ui/controls/commands/control_command_registration.h"
#include "ui/controls/commands/form_commands.h"
#include "ui/controls/commands/show_frame_rect_command.h"
#include "ui/controls/tests/control_fixture.h"
#include "ui/core/undo/base_undo_redo.h"
#include "ui/core/undo/undo_interfaces.h"
#include "ui/core/undo/undo_registration.h"
#include "ui/widgets/form_registry.h"
#include "ui/widgets/modal/base_modal_form.h"
#include "ui/widgets/modal/resource_based_dialog.h"

namespace cadrelle::controltest {
namespace {

// A modal form that notes when it was prepared ($8001) and whether it showed by then.
class TKindsTestForm : public widgets::TBaseModalForm {
 public:
  explicit TKindsTestForm(HWND parent) : TBaseModalForm(parent) { current = this; }
  ~TKindsTestForm() override {
    if (current == this) current = nullptr;
  }
  static inline TKindsTestForm* current = nullptr;
  bool prepared = false;
  bool visibleWhenPrepared = false;
  IBOMObject* elementWhenPrepared = nullptr;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == TUIRunVCLFormCommand::kPrepareFormMessage) {
      prepared = true;
      visibleWhenPrepared = ::IsWindowVisible(HandleIfExists()) != FALSE;
      elementWhenPrepared = TagElement();
      return 0;
    }
    return TBaseModalForm::WndProc(message, wParam, lParam);
  }
};

// A resource dialog that notes what it was shown with.
struct DialogCall {
  HWND parent = nullptr;
  IBOMObject* element = nullptr;
  int calls = 0;
};
DialogCall g_dialogCall;
class TKindsTestDialog : public widgets::TUIResourceBasedDialog {
 public:
  void ShowDialog(HWND parent, IBOMObject* element) override {
    g_dialogCall.parent = parent;
    g_dialogCall.element = element;
    ++g_dialogCall.calls;
  }
};

// A navigation history that notes its groups and whether the linked control had the focus
// when the group closed.
class RecordingHistory : public RefCounted<IUINavigationHistory> {
 public:
  void BeginGroup() override { log.push_back("begin"); }
  void EndGroup() override { log.push_back(holdsAtEnd && holdsAtEnd() ? "end held" : "end"); }
  void Clear() override {}
  RefPtr<IUIElement> GetWindow() override { return nullptr; }
  void SetWindow(IUIElement*) override {}
  void Lock() override {}
  bool Unlock() override { return false; }
  bool IsLocked() override { return false; }
  std::vector<std::string> log;
  std::function<bool()> holdsAtEnd;  // what "end" checks
};

class THistoryWindow : public TStandInWindow {
 public:
  RefPtr<IUINavigationHistory> GetWindowNavigationHistory() override { return history; }
  RefPtr<RecordingHistory> history = MakeRef<RecordingHistory>();
};

// A window whose navigation history is its real child "navigation_history", as a model
// window's is, and which keeps a UI context.
class TNavigatedWindow : public TStandInWindow {
 public:
  bool HasContext() override { return true; }
  RefPtr<IUINavigationHistory> GetWindowNavigationHistory() override {
    return FindChild("navigation_history").Query<IUINavigationHistory>();
  }
};

// Pages: its context is the page it shows ("CurrentChild"), which revealing a control inside
// switches to.
class TPagesControl : public TUIControl {
 public:
  bool HasContext() override { return true; }
  void RevealChild(IUIControl* child) override {
    SetParam("CurrentChild", Value(child->GetName()));
    TUIControl::RevealChild(child);
  }

 protected:
  void Initialize() override {
    TUIControl::Initialize();
    AddParam("CurrentChild", Value(std::string("first")), 0);
  }
  std::string GetOwnContext() override { return "\\params={\\CurrentChild=" + ParamText(this, "CurrentChild", "") + "}"; }
};

class CommandKinds : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    static std::once_flag once;
    std::call_once(once, [] {
      RegisterObjectClass(ClassRef<THistoryWindow>, "test_historywindow");
      RegisterObjectClass(ClassRef<TNavigatedWindow>, "test_navigatedwindow");
      RegisterObjectClass(ClassRef<TPagesControl>, "test_pages");
      if (!FindObjectClass("navigation_history")) RegisterUndoClasses();
      widgets::RegisterFormClass<TKindsTestForm>(L"TKindsTestForm");
      widgets::RegisterResourceDialogClass(L"TKindsTestDialog", [] { return std::make_unique<TKindsTestDialog>(); });
    });
    window = CreateBOMObject("test_historywindow{Left=40\\Top=40\\Width=420\\Height=330}", "window").Query<THistoryWindow>();
  }
  void TearDown() override {
    if (window && window->IsAttached()) DetachRoot(window.get());
    ControlTest::TearDown();
  }
  // A command made from a type text in the commands of the holder.
  RefPtr<IUICommand> AddCommand(IBOMObject* holder, std::string_view typeText, std::string_view name) {
    RefPtr<IBOMObject> made = AddCommandNode(holder, typeText, name);
    EXPECT_TRUE(made) << typeText;
    return made.Query<IUICommand>();
  }
  RefPtr<TUIElement> AddElement(std::string_view name) {
    RefPtr<TUIElement> element = CreateBOMObject("bomuielement", name).Query<TUIElement>();
    window->GetChildren()->Add(element);
    return element;
  }

  RefPtr<THistoryWindow> window;
};

TEST_F(CommandKinds, FilledFrameCoversTheClippedRectangleUntilTheSecondRun) {
  // The command's target is the element its window is bound to ("uielement", the default).
  RefPtr<TUIElement> settings = AddElement("settings");
  settings->AddParam("pos_lt", Value(std::string("0x0")), kParamPersistable);
  settings->AddParam("pos_rb", Value(std::string("0x0")), kParamPersistable);
  RefPtr<IUICommand> command =
      AddCommand(window.get(), "uishowframerectcommand{left_top=pos_lt\\right_bottom=pos_rb}", "Frame");
  AttachRoot(window.get());
  window->SetParam("UIElement", Value::Interface(settings));
  auto* frame = dynamic_cast<TUIShowFrameRectCommand*>(command.get());
  ASSERT_TRUE(frame);
  RECT work{};
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));

  const struct {
    bool reverse;
    const char *leftTop, *rightBottom;
    RECT expected;
  } cases[] = {
      {false, "-50x100", "300x260", {0, 100, 300, 260}},  // clipped to the virtual screen
      {true, "20x30", "100x50", {20, 30, work.right - 100, work.bottom - 50}},  // from the far edges
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leftTop);
    command->SetParam("Reverse", Value(c.reverse));
    settings->SetParam("pos_lt", Value(std::string(c.leftTop)));
    settings->SetParam("pos_rb", Value(std::string(c.rightBottom)));
    command->Execute();
    EXPECT_EQ(command->GetHandled(), -1);
    const HWND shown = frame->FrameWindow();
    ASSERT_TRUE(shown);
    RECT rect{};
    ::GetWindowRect(shown, &rect);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
    const LONG_PTR exStyle = ::GetWindowLongPtrW(shown, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(shown, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 127);
    EXPECT_NE(::GetForegroundWindow(), shown);
    // Green shows over the rectangle (pure or blended with what lies below).
    const RECT inner{c.expected.left + 20, c.expected.top + 20, c.expected.left + 120, c.expected.top + 60};
    const auto greenish = [&] {
      const std::vector<DWORD> pixels = testing::CaptureScreen(inner);
      if (pixels.empty()) return false;
      for (DWORD p : pixels) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (g < 120 || g <= r + 60 || g <= b + 60) return false;
      }
      return true;
    };
    EXPECT_TRUE(PumpUntil(greenish)) << "no green over the rectangle";

    command->Execute();
    EXPECT_EQ(frame->FrameWindow(), nullptr);
    EXPECT_FALSE(::IsWindow(shown));
  }
}

// A window of the test's own thread that paints the area one colour: what lies under a frame
// drawn on the screen is then known and painted when the test pumps, not whatever another
// process repaints there in its own time (the filled frame of the case before leaves its
// pixels on the screen until the desktop's process repaints them, later on a loaded machine).
class Backdrop {
 public:
  static constexpr COLORREF kColour = RGB(0x30, 0x60, 0x90);
  explicit Backdrop(const RECT& area) : brush_(::CreateSolidBrush(kColour)) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hbrBackground = brush_.get();
    wc.lpszClassName = L"CadrelleTestBackdrop";
    ::RegisterClassW(&wc);
    window_.reset(::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName, L"",
                                    WS_POPUP | WS_VISIBLE, area.left, area.top, area.right - area.left,
                                    area.bottom - area.top, nullptr, nullptr, wc.hInstance, nullptr));
  }
  ~Backdrop() {
    window_.reset();
    ::UnregisterClassW(L"CadrelleTestBackdrop", ::GetModuleHandleW(nullptr));
  }
  HWND Window() const { return window_.get(); }

 private:
  win::Brush brush_;
  win::Window window_;
};

// The pixels of a picture of the area that differ from the one before, counted on each of the
// three one-pixel rings inside the frame's rectangle grown by 0, 1 and 2 pixels, and elsewhere.
struct RingChanges {
  int onRing[3] = {};
  int elsewhere = 0;
};

RingChanges ChangesAroundFrame(const RECT& area, const RECT& frame, const std::vector<DWORD>& before,
                               const std::vector<DWORD>& now) {
  RingChanges changes;
  const int width = area.right - area.left;
  for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) {
    if (now[i] == before[i]) continue;
    const int x = area.left + static_cast<int>(i % width), y = area.top + static_cast<int>(i / width);
    // How far outside the rectangle's border the pixel lies: 0 on the border itself.
    const int ring = std::max({frame.left - x, frame.top - y, x - (frame.right - 1), y - (frame.bottom - 1)});
    if (ring >= 0 && ring < 3)
      ++changes.onRing[ring];
    else
      ++changes.elsewhere;
  }
  return changes;
}

// Three dotted frames drawn on the screen inverting what lies below: the second run draws them
// again and so leaves the screen as it was. Between the baseline and the last picture the
// test's thread pumps no message, so the backdrop cannot repaint: each picture shows what the
// runs drew and nothing else (a repaint would erase a frame that a second run left behind).
// The picture after the first run, taken the same way, shows that a picture taken so soon sees
// what a run drew.
TEST_F(CommandKinds, DottedFrameLeavesTheScreenAsItWasAfterTheSecondRun) {
  RefPtr<TUIElement> settings = AddElement("settings");
  settings->AddParam("FilledFrame", Value(false), kParamPersistable);
  settings->AddParam("left_top", Value(std::string("100x100")), kParamPersistable);
  settings->AddParam("right_bottom", Value(std::string("300x200")), kParamPersistable);
  RefPtr<IUICommand> command = AddCommand(
      window.get(), "uishowframerectcommand{ObjectName=settings\\left_top=left_top\\right_bottom=right_bottom\\Reverse=0}", "Frame");
  AttachRoot(window.get());
  const RECT frame{100, 100, 300, 200};
  const RECT area{90, 90, 310, 210};
  const Backdrop backdrop(area);
  ASSERT_TRUE(backdrop.Window());
  ASSERT_TRUE(testing::PumpUntil([&] {
    const std::vector<DWORD> pixels = testing::CaptureScreen(area);
    return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(), [](DWORD p) {
      return p == ((GetRValue(Backdrop::kColour) << 16) | (GetGValue(Backdrop::kColour) << 8) | GetBValue(Backdrop::kColour));
    });
  })) << "the backdrop does not show over the frame's area";
  const std::optional<std::vector<DWORD>> before = testing::SettledScreen(area);
  ASSERT_TRUE(before);

  command->Execute();
  const std::vector<DWORD> first = testing::CaptureScreen(area);
  command->Execute();
  const std::vector<DWORD> second = testing::CaptureScreen(area);

  EXPECT_EQ(dynamic_cast<TUIShowFrameRectCommand*>(command.get())->FrameWindow(), nullptr);
  // The first run drew the three frames, dotted (about every other pixel of each ring), and
  // nothing else.
  const RingChanges drawn = ChangesAroundFrame(area, frame, *before, first);
  for (int ring = 0; ring < 3; ++ring) {
    const int perimeter = 2 * (frame.right - frame.left + frame.bottom - frame.top + 4 * ring) - 4;
    EXPECT_GT(drawn.onRing[ring], perimeter / 4) << "ring " << ring << " of the first run";
  }
  EXPECT_EQ(drawn.elsewhere, 0) << "pixels off the frames changed in the first run";
  const RingChanges left = ChangesAroundFrame(area, frame, *before, second);
  EXPECT_TRUE(second == *before) << "after the second run, pixels still changed on the rings: " << left.onRing[0]
                                  << ", " << left.onRing[1] << ", " << left.onRing[2] << "; elsewhere: " << left.elsewhere;
}

TEST_F(CommandKinds, FormsStartWithoutWaitingAndReportTheirResult) {
  RefPtr<IUICommand> selector = AddCommand(
      window.get(), "uiselectorcommand{Command=commands/Run\\ValuesMapping=-1=commands/Ok;-2=commands/Cancelled}", "Choose");
  RefPtr<IUICommand> run = AddCommand(selector.get(), "uirunvclformcommand{ControlName=TKindsTestForm}", "Run");
  auto ok = AddCommand(selector.get(), "test_probecommand", "Ok").Query<TProbeCommand>();
  auto cancelled = AddCommand(selector.get(), "test_probecommand", "Cancelled").Query<TProbeCommand>();
  AttachRoot(window.get());
  window->Realize();

  const struct {
    int modalResult;
    int okRuns, cancelRuns, handled;
  } cases[] = {{widgets::mrCancel, 0, 1, -2}, {widgets::mrOk, 1, 1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modalResult);
    selector->Execute();  // returns with the form open
    TKindsTestForm* form = TKindsTestForm::current;
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->prepared);
    EXPECT_FALSE(form->visibleWhenPrepared);  // $8001 came before the form showed
    EXPECT_EQ(form->elementWhenPrepared, static_cast<IBOMObject*>(window.get()));  // "/": the root
    EXPECT_TRUE(form->ModalState());
    EXPECT_EQ(form->WndParent(), window->GetForm()->HandleIfExists());
    EXPECT_EQ(ok->runs + cancelled->runs, c.okRuns + c.cancelRuns - 1);  // nothing followed yet
    form->SetModalResult(c.modalResult);
    ASSERT_TRUE(PumpUntil([&] { return TKindsTestForm::current == nullptr; }));
    EXPECT_EQ(ok->runs, c.okRuns);
    EXPECT_EQ(cancelled->runs, c.cancelRuns);
    EXPECT_EQ(run->GetHandled(), c.handled);
    EXPECT_EQ(ParamInt(selector.get(), "ModalResult", 0), c.handled);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(CommandKinds, DialogsShowForTheirTargetOverTheCommandsWindow) {
  RefPtr<TUIElement> settings = AddElement("settings");
  RefPtr<IUICommand> show = AddCommand(window.get(), "uishowdialogcommand{ControlName=tkindstestdialog\\ObjectName=settings}", "About");
  AttachRoot(window.get());
  window->Realize();
  g_dialogCall = {};
  show->Execute();
  EXPECT_EQ(g_dialogCall.calls, 1);  // class names compare without regard to case
  EXPECT_EQ(g_dialogCall.parent, window->GetForm()->HandleIfExists());
  EXPECT_EQ(g_dialogCall.element, static_cast<IBOMObject*>(settings.get()));
  EXPECT_EQ(show->GetHandled(), -1);
}

TEST_F(CommandKinds, UnknownFormClassIsLoggedAndShowsNothing) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"kzr_cmdkinds_log\\";
  testing::RemoveFolderTree(folder);
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring savedFolder = ConfigFolder();
  SetConfigFolder(folder);

  RefPtr<IUICommand> run = AddCommand(window.get(), "uirunvclformcommand{ControlName=TNoSuchForm}", "Run");
  RefPtr<IUICommand> dialog = AddCommand(window.get(), "uishowdialogcommand{ControlName=TNoSuchDialog}", "Dialog");
  AttachRoot(window.get());
  run->Execute();
  dialog->Execute();
  EXPECT_EQ(run->GetHandled(), -1);
  EXPECT_EQ(dialog->GetHandled(), -1);
  EXPECT_EQ(TKindsTestForm::current, nullptr);
  std::string log;
  if (FILE* file = ::_wfopen(EventLogFilePath().c_str(), L"rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) log.append(buffer, n);
    std::fclose(file);
  }
  SetConfigFolder(savedFolder);
  testing::RemoveFolderTree(folder);
  EXPECT_NE(log.find("UI;uirunvclformcommand;UnknownClass;TNoSuchForm"), std::string::npos) << log;
  EXPECT_NE(log.find("UI;uishowdialogcommand;UnknownClass;TNoSuchDialog"), std::string::npos) << log;
}

TEST_F(CommandKinds, ControlLinkShowsAndRevealsItsControl) {
  RefPtr<TUIControl> panel =
      AddControl(window.get(), "bomuicontrol{Left=10\\Top=10\\Width=200\\Height=100\\TabStop=-1\\Caption=Details\\Hint=More}", "detail");
  RefPtr<TUIControl> other = AddControl(window.get(), "bomuicontrol{Left=10\\Top=150\\Width=200\\Height=100\\TabStop=-1}", "other");
  RefPtr<IUICommand> link = AddCommand(window.get(), "uicontrollinkcommand{ControlName=detail\\Caption=Old}", "ToDetail");
  RefPtr<IUICommand> lost = AddCommand(window.get(), "uicontrollinkcommand{ControlName=gone}", "ToNothing");
  AttachRoot(window.get());
  window->Realize();
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));

  link->Update();
  lost->Update();
  EXPECT_TRUE(link->GetEnabled());
  EXPECT_FALSE(lost->GetEnabled());
  EXPECT_EQ(link->GetCaption(), L"Details");
  EXPECT_EQ(link->GetHint(), L"More");

  panel->SetCaption(L"Einzelheiten");
  window->BroadcastEvent(1, 1, nullptr);  // a switch starting: nothing yet
  EXPECT_EQ(link->GetCaption(), L"Details");
  window->BroadcastEvent(1, 0, nullptr);
  EXPECT_EQ(link->GetCaption(), L"Einzelheiten");

  other->Focus();
  ASSERT_TRUE(PumpUntil([&] { return other->IsFocused(); }));
  window->history->holdsAtEnd = [&] { return panel->IsFocused(); };
  link->Execute();
  EXPECT_EQ(window->history->log, (std::vector<std::string>{"begin", "end held"}));
  lost->Execute();  // nothing to reveal: no group either
  EXPECT_EQ(window->history->log.size(), 2u);

  DetachRoot(window.get());
  EXPECT_TRUE(link->GetParamDef("UIControl", Value()).IsEmpty());
}

// Revealing the linked control on another page is one step of the window's own history, and
// Back shows the page from before.
TEST_F(CommandKinds, ControlLinkRevealIsOneBackStep) {
  InstallControlServices();
  RefPtr<TStandInWindow> navigated =
      CreateBOMObject("test_navigatedwindow{Left=40\\Top=40\\Width=420\\Height=330}", "window").Query<TStandInWindow>();
  navigated->GetChildren()->Add(CreateBOMObject("navigation_history", "navigation_history"));
  RefPtr<TUIControl> pages = AddControl(navigated.get(), "test_pages{Left=10\\Top=10\\Width=300\\Height=200}", "pages");
  AddControl(pages.get(), "bomuicontrol{Left=0\\Top=0\\Width=100\\Height=50\\TabStop=-1}", "first");
  RefPtr<TUIControl> second = AddControl(pages.get(), "bomuicontrol{Left=0\\Top=60\\Width=100\\Height=50\\TabStop=-1}", "second");
  RefPtr<IUICommand> link = AddCommand(navigated.get(), "uicontrollinkcommand{ControlName=pages/second}", "ToSecond");
  AttachRoot(navigated.get());
  navigated->Realize();
  auto* history = dynamic_cast<TUIBaseUndoRedo*>(navigated->GetWindowNavigationHistory().get());
  ASSERT_TRUE(history);

  link->Execute();
  EXPECT_EQ(ParamText(pages.get(), "CurrentChild", ""), "second");
  EXPECT_EQ(navigated->GetActiveUIControl().get(), static_cast<IUIControl*>(second.get()));
  EXPECT_EQ(history->StepCount(), 1);
  history->Undo();
  EXPECT_EQ(ParamText(pages.get(), "CurrentChild", ""), "first");
  DetachRoot(navigated.get());
}

// Without a window name the context goes to the command's own window, and the command is
// offered only where the context names what exists.
TEST_F(CommandKinds, VisualContextOfTheOwnWindowAsOneNavigationStep) {
  RefPtr<TUIControl> panel = AddControl(window.get(), "bomuicontrol{Left=10\\Top=10\\Width=200\\Height=100}", "detail");
  RefPtr<IUICommand> go = AddCommand(window.get(), "uisetvisualcontextcommand", "Go");
  go->AddParam("Context", Value(std::string("\\control={\\name=detail\\context={\\params={\\Hint=Shown}}}")), kParamPersistable);
  RefPtr<IUICommand> lost = AddCommand(window.get(), "uisetvisualcontextcommand", "Lost");
  lost->AddParam("Context", Value(std::string("\\control={\\name=gone\\context={\\params={\\Hint=Shown}}}")), kParamPersistable);
  AttachRoot(window.get());
  window->Realize();
  EXPECT_TRUE(go->GetEnabled());
  EXPECT_FALSE(lost->GetEnabled());
  go->Update();  // the state fixed at attach stays
  lost->Update();
  EXPECT_TRUE(go->GetEnabled());
  EXPECT_FALSE(lost->GetEnabled());

  window->history->holdsAtEnd = [&] { return ParamText(panel.get(), "Hint", "") == "Shown"; };
  go->Execute();
  EXPECT_EQ(window->history->log, (std::vector<std::string>{"begin", "end held"}));
  EXPECT_EQ(ParamText(panel.get(), "Hint", ""), "Shown");
}

// The click command reaches its target control, which clicks its widget.
TEST_F(CommandKinds, ClickCommandClicksItsTarget) {
  RefPtr<TButtonControl> ok = AddControl<TButtonControl>(window.get(), "test_button{Left=10\\Top=10}", "ok");
  RefPtr<IUICommand> click = AddCommand(window.get(), "uicontrolclickcommand{ObjectName=ok}", "Click");
  AttachRoot(window.get());
  window->Realize();
  int clicks = 0;
  ok->GetControl()->OnClick.Set([&](widgets::Widget&) { ++clicks; });
  click->Execute();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(click->GetHandled(), -1);
}

}  // namespace
}  // namespace cadrelle::controltest
