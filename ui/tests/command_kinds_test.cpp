// The command kinds that need no window of the program: params set and copied, a dataflow run
// once more, requests aimed at another element or passed to the target, and a picked window's
// geometry turned into a rule's params.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/templates/object_routines.h"
#include "support/objects/class_registry.h"
#include "support/tests/helpers/child_process.h"
#include "support/win/unique_handle.h"
#include "support/windows/picked_windows.h"
#include "ui/core/commands/ui_command.h"
#include "ui/core/element/param_access.h"
#include "ui/tests/ui_test_support.h"

namespace cadrelle {
namespace {

using testing::AddFlow;
using testing::MakeElement;

// Records the requests it is sent, with the name of their sender ("-" for none).
class TRequestLog : public TUIElement {
 public:
  void UpdateCommand(IUICommand* command, IUIElement* sender) override {
    log.push_back("update " + command->GetName() + " from " + (sender ? sender->GetName() : "-"));
    command->SetEnabled(false);
    command->SetHandled(7);
  }
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override {
    log.push_back("execute " + command->GetName() + " from " + (sender ? sender->GetName() : "-"));
    command->SetHandled(5);
  }
  std::vector<std::string> log;
};

class CommandKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureUIClasses();
    static std::once_flag once;
    std::call_once(once, [] { RegisterObjectClass(ClassRef<TRequestLog>, "test_request_log"); });
  }

  // Loads the tree below the root from its text and attaches it.
  void Load(std::string_view text) {
    LoadBOMObjectFromText(root.get(), text);
    root->Attach(nullptr);
  }
  RefPtr<IUICommand> Command(std::string_view path) { return root->FindByPath(path).Query<IUICommand>(); }
  std::string Text(std::string_view path, std::string_view param) {
    RefPtr<IBOMObject> node = root->FindByPath(path);
    return node ? ParamText(node.get(), param, "<none>") : "<no node>";
  }

  RefPtr<TUIElement> root = MakeElement("root");
};

TEST_F(CommandKindsTest, SetParamCreatesOnlyWhenAllowed) {
  Load(R"(<root>
    <skin type="bomuielement" ViewStyle="vsIcon">
      <commands><content>
        <command name="Report" type="uisetparamcommand" ParamName="ViewStyle" ParamValue="vsReport"/>
        <command name="Create" type="uisetparamcommand" ParamName="Extra" ParamValue="8" AllowCreate="-1"/>
        <command name="NoCreate" type="uisetparamcommand" ParamName="Other" ParamValue="8"/>
        <command name="Elsewhere" type="uisetparamcommand" ObjectName="../font" ParamName="FontName" ParamValue="MS Shell Dlg"/>
        <command name="Nowhere" type="uisetparamcommand" ObjectName="../missing" ParamName="ViewStyle" ParamValue="x"/>
      </content></commands>
    </skin>
    <font type="bomuielement" FontName="Arial"/>
  </root>)");
  for (const char* name : {"Report", "Create", "NoCreate", "Elsewhere", "Nowhere"}) {
    SCOPED_TRACE(name);
    RefPtr<IUICommand> command = Command(std::string("skin/commands/") + name);
    ASSERT_TRUE(command);
    command->SetEnabled(false);
    command->Update();
    EXPECT_TRUE(command->GetEnabled());  // always enabled, the owner is not asked
    command->Execute();
    EXPECT_EQ(command->GetHandled(), -1);  // also when the target is missing
  }
  EXPECT_EQ(Text("skin", "ViewStyle"), "vsReport");
  EXPECT_EQ(Text("skin", "Extra"), "8");
  EXPECT_EQ(Text("skin", "Other"), "<none>");
  EXPECT_EQ(Text("font", "FontName"), "MS Shell Dlg");

  // Detached, a command is bound to nothing: it acts on nothing and keeps its handled value.
  RefPtr<IUICommand> report = Command("skin/commands/Report");
  root->FindByPath("skin")->SetParam("ViewStyle", Value(std::string("vsList")));
  report->SetHandled(3);
  root->Detach();
  report->Execute();
  EXPECT_EQ(report->GetHandled(), 3);
  EXPECT_EQ(Text("skin", "ViewStyle"), "vsList");
}

TEST_F(CommandKindsTest, CopyParamsFromAnItemNamedInData) {
  Load(R"(<root Colour="black" Width="1">
    <rules type="bomuielement">
      <content>
        <object name="Notepad" Colour="red" Size="3"/>
      </content>
    </rules>
    <target type="bomuielement" Colour="none" Width="0" Size="0">
      <commands><content>
        <command name="Copy" type="uicopyparamscommand" SourceObject="/rules" SourceParam="Missing;Colour;Size=&gt;Width"/>
      </content></commands>
    </target>
  </root>)");
  RefPtr<IUICommand> copy = Command("target/commands/Copy");
  ASSERT_TRUE(copy);
  // The item name is never read as a path: ".." and "/" name no rule, so the root's params
  // stay out of the target.
  const struct {
    const char* item;
    const char* colour;
    const char* width;
  } cases[] = {{"..", "none", "0"}, {"/", "none", "0"}, {"-undefined-", "none", "0"}, {"Notepad", "red", "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    copy->SetParam("ParamValue", Value(std::string(c.item)));
    copy->Execute();
    EXPECT_EQ(copy->GetHandled(), -1);
    EXPECT_EQ(Text("target", "Colour"), c.colour);
    EXPECT_EQ(Text("target", "Width"), c.width);
    EXPECT_EQ(Text("target", "Size"), "0");  // copied under the new name only
  }
}

TEST_F(CommandKindsTest, ForceFlowRunsItsDataflowOnce) {
  Load(R"(<root>
    <Model type="bomuielement" Width="5"/>
    <Control type="bomuielement" Width="0">
      <commands><content>
        <command name="Push" type="uiforceflowcommand" ObjectName="../../readers/R"/>
        <command name="Lost" type="uiforceflowcommand" ObjectName="../../readers/none"/>
      </content></commands>
    </Control>
  </root>)");
  root->Detach();
  RefPtr<IBOMObject> control = root->FindByPath("Control");
  ASSERT_TRUE(AddFlow(control.get(), "readers", "reader{SourceObject=/Model\\SourceParam=Width\\TargetParam=Width}", "R"));
  root->Attach(nullptr);
  EXPECT_EQ(Text("Control", "Width"), "5");
  control->SetParam("Width", Value(9));  // the reader carries only the source's changes

  RefPtr<IUICommand> push = Command("Control/commands/Push");
  RefPtr<IUICommand> lost = Command("Control/commands/Lost");
  push->Update();
  lost->Update();
  EXPECT_TRUE(push->GetEnabled());
  EXPECT_FALSE(lost->GetEnabled());
  lost->Execute();  // run anyway, as a group runs its children: touches nothing
  EXPECT_EQ(Text("Control", "Width"), "9");
  push->Execute();
  EXPECT_EQ(Text("Control", "Width"), "5");
}

TEST_F(CommandKindsTest, RequestsReachTheirElements) {
  Load(R"(<root>
    <Owner type="test_request_log">
      <commands><content>
        <command name="UpdateValues" type="uiremoteelementcommand" ObjectName="../ResizeAction"/>
        <command name="Insert" type="uiaddtextcommand" ObjectName="../Memo" Value="&lt;"/>
        <command name="Click" type="uicontrolclickcommand" ObjectName="../Memo"/>
      </content></commands>
    </Owner>
    <ResizeAction type="test_request_log"/>
    <Memo type="test_request_log"/>
  </root>)");
  auto owner = root->FindByPath("Owner").Query<TRequestLog>();
  auto remote = root->FindByPath("ResizeAction").Query<TRequestLog>();
  auto memo = root->FindByPath("Memo").Query<TRequestLog>();
  ASSERT_TRUE(owner && remote && memo);

  RefPtr<IUICommand> values = Command("Owner/commands/UpdateValues");
  values->Update();
  EXPECT_FALSE(values->GetEnabled());  // the remote element decided
  EXPECT_EQ(values->GetHandled(), 7);
  values->Execute();
  EXPECT_EQ(values->GetHandled(), 5);
  EXPECT_EQ(remote->log, (std::vector<std::string>{"update UpdateValues from ResizeAction",
                                                   "execute UpdateValues from ResizeAction"}));
  EXPECT_EQ(values->GetParamDef("UIElement", Value()).Query<IUIElement>().get(), static_cast<IUIElement*>(owner.get()));

  for (const char* name : {"Insert", "Click"}) {
    RefPtr<IUICommand> command = Command(std::string("Owner/commands/") + name);
    command->Update();
    EXPECT_TRUE(command->GetEnabled());
    command->Execute();
    EXPECT_EQ(command->GetHandled(), -1);
  }
  EXPECT_EQ(memo->log, (std::vector<std::string>{"execute Insert from -", "execute Click from -"}));
  EXPECT_EQ(ParamWide(Command("Owner/commands/Insert").get(), "Value", L""), L"<");
  EXPECT_TRUE(owner->log.empty());
}

// A helper program's window placed by MoveWindow, reported to the commands of a rule-shaped
// element as a picker reports it: published for the length of the call.
class GeometryCommandsTest : public CommandKindsTest {
 protected:
  // One helper for the suite: each test places its window anew.
  static void SetUpTestSuite() {
    helper = std::make_unique<testing::ChildProcess>();
    ASSERT_TRUE(helper->Start(testing::ProgramFolder() + L"testwindow.exe", L"picked"));
    const std::optional<std::string> line = helper->WaitFor("window ");
    ASSERT_TRUE(line) << helper->Transcript();
    window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(line->substr(7), nullptr, 16)));
  }
  static void TearDownTestSuite() {
    if (window) ::PostMessageW(window, WM_CLOSE, 0, 0);
    window = nullptr;
    helper.reset();
  }
  void SetUp() override {
    CommandKindsTest::SetUp();
    ASSERT_TRUE(::IsWindow(window));
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    Load(R"(<root>
      <rule type="bomuielement" window_size="0_0x0_0" window_alignment="0" align_x_shift_value="0"
            align_y_shift_value="0" x_value="0" y_value="0" left_top="0x0" right_bottom="0x0">
        <commands><content>
          <command name="Size" type="uiupdatesizeparamscommand" ShowHint="-1"/>
          <command name="Align" type="uiupdatealignparamscommand" ShowHint="-1"/>
          <command name="Center" type="uiupdatecenterparamscommand" ShowHint="-1"/>
          <command name="Position" type="uiupdatepositionparamscommand" ShowHint="-1"/>
        </content></commands>
      </rule>
    </root>)");
  }
  void Place(int left, int top, int width, int height) {
    ASSERT_TRUE(::MoveWindow(window, left, top, width, height, FALSE));
    RECT placed{};
    ASSERT_TRUE(::GetWindowRect(window, &placed));
    ASSERT_EQ(placed.left, left);
    ASSERT_EQ(placed.right - placed.left, width);
  }
  // Runs the rule's command while the window is reported; returns its hint.
  std::string Pick(const char* command) {
    RefPtr<IUICommand> c = Command(std::string("rule/commands/") + command);
    EXPECT_TRUE(c);
    if (!c) return {};
    c->SetParam("ObjectName", Value(std::string()));  // the rule itself
    const PublishedWindow picked(TWindowInfo{window, "testwindow.exe", "CadrelleTestWindow", "picked"});
    c->SetParam("WindowHandle", Value::Int64(0));
    c->SetParam("WindowHandle", Value::Int64(picked.Token()));
    c->Execute();
    EXPECT_EQ(c->GetHandled(), -1);
    const std::wstring hint = c->GetHint();
    return std::string(hint.begin(), hint.end());
  }
  void Set(std::string_view param, Value value) { root->FindByPath("rule")->SetParam(param, value); }
  std::string Rule(std::string_view param) { return Text("rule", param); }

  RECT work{};
  static inline std::unique_ptr<testing::ChildProcess> helper;
  static inline HWND window = nullptr;
};

TEST_F(GeometryCommandsTest, SizeKeepsEachSidesStateAndUnit) {
  Place(40, 50, 300, 200);
  const int w = work.right - work.left;
  const int h = work.bottom - work.top;
  const struct {
    std::string stored, expected;
  } cases[] = {
      {"0_0x0_0", "300x200"},  // both off: both come back on
      {"0_5x7", "0_300x200"},  // one off stays off
      {"5x0_7", "300x0_200"},
      {"10%mx0_10%", std::to_string(300 * 100 / w) + "%mx0_" + std::to_string(200 * 100 / h) + "%"},
      {"bad", "bad"},  // not two sides: nothing is written
      {"1x2x3", "1x2x3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Set("window_size", Value(c.stored));
    Pick("Size");
    EXPECT_EQ(Rule("window_size"), c.expected);
  }
  Set("window_size", Value(std::string("0_1x2")));
  EXPECT_EQ(Pick("Size"), "- x 200");
}

TEST_F(GeometryCommandsTest, AlignmentOffsetsCountFromTheAlignedPlace) {
  constexpr int kWidth = 300, kHeight = 200;
  const struct {
    int code;
    int left, top;  // where the window stands
    int x, y;       // the offsets stored
  } cases[] = {
      {8, work.right - kWidth - 10, work.bottom - kHeight - 20, 10, 20},  // 10 left, 20 above bottom right
      {0, work.left + 10, work.top + 20, 10, 20},                          // 10 right, 20 below top left
      {2, work.right - kWidth - 10, work.top + 20, 10, 20},
      {6, work.left + 10, work.bottom - kHeight - 20, 10, 20},
      {0, work.left - 5, work.top - 7, -5, -7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Place(c.left, c.top, kWidth, kHeight);
    Set("window_alignment", Value(c.code));
    const std::string hint = Pick("Align");
    EXPECT_EQ(Rule("align_x_shift_value"), std::to_string(c.x));
    EXPECT_EQ(Rule("align_y_shift_value"), std::to_string(c.y));
    EXPECT_EQ(hint, "(" + std::to_string(c.left) + " ; " + std::to_string(c.top) + ")");
  }
}

TEST_F(GeometryCommandsTest, CentreAndPositionOfThePickedWindow) {
  Place(11, 21, 301, 201);
  EXPECT_EQ(Pick("Center"), "(161 ; 121)");  // half the width and height, truncated
  EXPECT_EQ(Rule("x_value"), "161");
  EXPECT_EQ(Rule("y_value"), "121");

  Place(11, 21, 300, 200);
  const std::string right = std::to_string(work.right - 311), bottom = std::to_string(work.bottom - 221);
  EXPECT_EQ(Pick("Position"), "(11, 21) - (" + right + ", " + bottom + ")");
  EXPECT_EQ(Rule("left_top"), "11x21");
  EXPECT_EQ(Rule("right_bottom"), right + "x" + bottom);
}

// No window picked, a report that ended, a number nobody handed out and a window closed since
// it was picked: the command writes nothing and touches no memory the value might name.
TEST_F(GeometryCommandsTest, NoLiveWindowWritesNothing) {
  Place(40, 50, 300, 200);
  RefPtr<IUICommand> size = Command("rule/commands/Size");
  size->SetParam("ObjectName", Value(std::string()));
  PickedWindowToken ended = 0;
  {
    const PublishedWindow picked(TWindowInfo{window, "", "", ""});
    ended = picked.Token();
  }
  win::Window closing(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
  const PublishedWindow closed(TWindowInfo{closing.get(), "", "", ""});
  closing.reset();
  const PublishedWindow noWindow(TWindowInfo{nullptr, "", "", ""});
  const struct {
    const char* what;
    PickedWindowToken token;
  } cases[] = {{"0", 0}, {"an ended report", ended}, {"an unknown number", 0x5EED1234},
               {"a closed window", closed.Token()}, {"a record without a window", noWindow.Token()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    size->SetParam("WindowHandle", Value::Int64(c.token));
    size->Execute();
    EXPECT_EQ(Rule("window_size"), "0_0x0_0");
    EXPECT_EQ(size->GetHint(), L"");
  }
}

}  // namespace
}  // namespace cadrelle
