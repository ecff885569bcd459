// The command controls: buttons follow their command's enabled state, caption and hint, and
// size themselves to the caption; a hyperlink disappears while its command is disabled; a
// drop-down button with one value runs at once, an entry without a value runs nothing; a
// two-state button runs its command on press and on release.
#include <gtest/gtest.h>

#include "ui/controls/kinds/command_kinds.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/tests/kinds_input.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle::controltest {
namespace {

// Records the param "State" (and "ParamValue") at each run.
class TRecordingCommand : public TUICommand {
 public:
  void Execute() override {
    runs.push_back(GetParamDef("State", Value::Wide(std::wstring())).ToWide() + L"|" +
                   GetParamDef("ParamValue", Value::Wide(std::wstring())).ToWide());
  }
  std::vector<std::wstring> runs;
};

// Opens the drop-down's entries to the test.
class TDropdownProbe : public TUIDropdownButtonControl {
 public:
  using TUIDropdownButtonControl::DropDownItemClicked;
};

class KindsCommand : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    static std::once_flag once;
    std::call_once(once, [] {
      RegisterObjectClass(ClassRef<TRecordingCommand>, "test_recordingcommand");
      RegisterObjectClass(ClassRef<TDropdownProbe>, "test_dropdownprobe");
    });
    window = MakeWindow();
    auto node = RefPtr<IBOMObject>(window.get()).Query<TBOMObject>();
    RefPtr<IBOMObject> commands = CreateBOMObject("commands");
    node->GetChildren()->Add(commands);
    command = CreateBOMObject("test_recordingcommand{Caption=OK\\Hint=Accept}", "Go").Query<TRecordingCommand>();
    commands.Query<TBOMObject>()->AddContentItem(RefPtr<IBOMObject>(command.get()));
  }
  void TearDown() override {
    if (window->IsAttached()) DetachRoot(window.get());
    KindsTest::TearDown();
  }
  void Open() {
    AttachRoot(window.get());
    window->Realize();
  }

  RefPtr<TStandInWindow> window;
  RefPtr<TRecordingCommand> command;
};

TEST_F(KindsCommand, ButtonsFollowTheirCommand) {
  RefPtr<TUIControl> button = AddControl(window.get(), "commandbutton{Left=10\\Top=10\\Command=/commands/Go}", "b");
  RefPtr<TUIControl> lost = AddControl(window.get(), "commandbutton{Left=10\\Top=40\\Command=/commands/None}", "l");
  Open();
  widgets::Widget& widget = *button->GetControl();
  EXPECT_EQ(widget.Caption(), L"OK");
  EXPECT_EQ(widget.Hint(), L"Accept");
  EXPECT_TRUE(widget.Enabled());
  command->SetEnabled(false);
  EXPECT_FALSE(widget.Enabled());
  EXPECT_FALSE(::IsWindowEnabled(WindowOf(widget)));
  command->SetEnabled(true);
  EXPECT_TRUE(widget.Enabled());
  command->SetCaption(L"Apply");
  EXPECT_EQ(widget.Caption(), L"Apply");
  command->SetShortcut(L"Ctrl+S");
  command->SetHint(L"Save");
  EXPECT_EQ(widget.Hint(), L"Save (Ctrl+S)");
  ClickButton(widget);
  EXPECT_EQ(command->runs.size(), 1u);
  // A path that finds no command leaves the button disabled, and its click runs nothing.
  EXPECT_FALSE(lost->GetControl()->Enabled());
}

TEST_F(KindsCommand, AutoSizedButtonsAreWiderThanTheirCaption) {
  struct Case {
    const wchar_t* caption;
    int extra;
  } cases[] = {{L"OK", 16}, {L"Go!", 16}, {L"Apply", 20}};
  RefPtr<TUIControl> button =
      AddControl(window.get(), "commandbutton{Left=10\\Top=10\\AutoSize=-1\\Command=/commands/Go}", "b");
  Open();
  for (const Case& c : cases) {
    command->SetCaption(c.caption);
    const SIZE text = widgets::MeasureWidgetText(*button->GetControl(), c.caption, DT_SINGLELINE);
    EXPECT_EQ(button->GetWidth(), text.cx + c.extra) << c.caption;
    EXPECT_EQ(button->GetControl()->Width(), text.cx + c.extra) << c.caption;
    EXPECT_EQ(button->GetHeight(), text.cy + 12) << c.caption;
    EXPECT_TRUE(button->IsFixedWidth());
  }
}

TEST_F(KindsCommand, HyperlinkHidesWhileItsCommandIsDisabled) {
  RefPtr<TUIControl> link = AddControl(window.get(), "hyperlink{Left=10\\Top=10\\Command=/commands/Go}", "link");
  Open();
  widgets::Widget& widget = *link->GetControl();
  EXPECT_EQ(widget.Caption(), L"OK");
  EXPECT_TRUE(widget.Visible());
  EXPECT_EQ(link->GetWidth(), widgets::MeasureWidgetText(widget, L"OK", 0).cx);
  command->SetEnabled(false);
  EXPECT_FALSE(widget.Visible());
  EXPECT_EQ(ParamBool(link.get(), "Visible", true), false);
  command->SetEnabled(true);
  EXPECT_TRUE(widget.Visible());
  widget.Click();
  EXPECT_EQ(command->runs.size(), 1u);
}

TEST_F(KindsCommand, DropDownWithOneValueRunsAtOnce) {
  RefPtr<TUIControl> one = AddControl(
      window.get(), "dropdownbutton{Left=10\\Top=10\\Command=/commands/Go\\DisplayValues=First\\ValuesMapping=v1}", "one");
  RefPtr<TDropdownProbe> short_ = AddControl<TDropdownProbe>(
      window.get(), "test_dropdownprobe{Left=10\\Top=40\\Command=/commands/Go\\DisplayValues=A;B\\ValuesMapping=va}",
      "short");
  RefPtr<TUIControl> none =
      AddControl(window.get(), "dropdownbutton{Left=10\\Top=70\\Command=/commands/Go}", "none");
  Open();
  ClickButton(*one->GetControl());
  ASSERT_EQ(command->runs.size(), 1u);
  EXPECT_EQ(command->runs[0], L"|v1");
  // Fewer values than display texts: the entry without a value runs nothing.
  short_->DropDownItemClicked(1);
  EXPECT_EQ(command->runs.size(), 1u);
  EXPECT_EQ(short_->SelectedIndex(), 1);
  short_->DropDownItemClicked(0);
  ASSERT_EQ(command->runs.size(), 2u);
  EXPECT_EQ(command->runs[1], L"|va");
  // Without display values there is nothing to choose.
  EXPECT_FALSE(none->GetControl()->Enabled());
}

TEST_F(KindsCommand, TwoStateButtonRunsOnPressAndOnRelease) {
  RefPtr<TUIControl> button = AddControl(
      window.get(),
      "twostatebutton{Left=10\\Top=10\\Command=/commands/Go\\ParamName=State\\PressedValue=down\\ReleasedValue=up}", "ts");
  Open();
  ClickButton(*button->GetControl());
  ASSERT_EQ(command->runs.size(), 2u);
  EXPECT_EQ(command->runs[0], L"down|");
  EXPECT_EQ(command->runs[1], L"up|");
}

}  // namespace
}  // namespace cadrelle::controltest
