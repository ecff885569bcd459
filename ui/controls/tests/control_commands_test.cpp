// Short cuts, commands and the bound element: a disabled command's key is used up and runs
// nothing, an unmatched key climbs to the top and then reaches the dialog keys; events 6 and
// 14 rebind; the UI-context text.
#include <gtest/gtest.h>

#include "ui/controls/tests/control_fixture.h"
#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/controls/ui_context.h"

namespace cadrelle::controltest {
namespace {

using widgets::test::SendKey;

RefPtr<TProbeCommand> AddCommand(IBOMObject* control, std::string_view typeText, std::string_view name) {
  return AddCommandNode(control, typeText, name).Query<TProbeCommand>();
}

using ControlCommands = ControlTest;

TEST_F(ControlCommands, ShortcutsFromTheFocusedControlUpToTheWindowThenDialogKeys) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TProbeCommand> top = AddCommand(window.get(), "test_probecommand{Shortcut=F8}", "Top");
  RefPtr<TUIControl> panel = AddControl(window.get(), "bomuicontrol{Left=10\\Top=10\\Width=200\\Height=100\\TabStop=-1}", "panel");
  RefPtr<TProbeCommand> disabled = AddCommand(panel.get(), "test_probecommand{Shortcut=F7\\Enabled=0}", "Off");
  RefPtr<TButtonControl> cancel = AddControl<TButtonControl>(window.get(), "test_button{Left=10\\Top=150}", "cancel");
  AttachRoot(window.get());
  window->Realize();
  auto* button = dynamic_cast<widgets::Button*>(cancel->GetControl());
  button->SetCancel(true);
  int cancels = 0;
  button->OnClick.Set([&](widgets::Widget&) { ++cancels; });
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  panel->Focus();
  ASSERT_TRUE(PumpUntil([&] { return panel->IsFocused(); }));

  SendKey(VK_F7);  // the panel's disabled command: used up, nothing runs, nothing climbs
  SendKey(VK_F8);  // nothing of the panel's: the window's command runs
  ASSERT_TRUE(PumpUntil([&] { return top->runs == 1; }));
  EXPECT_EQ(disabled->runs, 0);
  MSG f7{nullptr, WM_KEYDOWN, VK_F7, 0x00410001};
  EXPECT_TRUE(panel->HandleShortcut(f7)) << "a disabled command's key was not used up";
  MSG f9{nullptr, WM_KEYDOWN, VK_F9, 0x00430001};
  EXPECT_FALSE(panel->HandleShortcut(f9)) << "a key nobody has was used up at the top";

  SendKey(VK_ESCAPE);  // nobody's short cut: the dialog keys act
  ASSERT_TRUE(PumpUntil([&] { return cancels == 1; }));
  EXPECT_EQ(top->runs, 1);
  DetachRoot(window.get());
  EXPECT_TRUE(errors.empty());
}

TEST_F(ControlCommands, ClickCommandClicksTheWidget) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TButtonControl> ok = AddControl<TButtonControl>(window.get(), "test_button{Left=10\\Top=10}", "ok");
  AttachRoot(window.get());
  window->Realize();
  int clicks = 0;
  ok->GetControl()->OnClick.Set([&](widgets::Widget&) { ++clicks; });
  RefPtr<IUICommand> typed = CreateBOMObject("uicontrolclickcommand", "Click").Query<IUICommand>();
  ASSERT_TRUE(typed);
  ok->ExecuteCommand(typed.get(), ok.get());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(typed->GetHandled(), -1);
  DetachRoot(window.get());
}

// Counts the rebindings of the bound element (ResetDisplayedValue and RefreshDisplayedValue).
class TBindingProbe : public TUIControl {
 public:
  void ResetDisplayedValue() override { ++resets; }
  void RefreshDisplayedValue() override { ++refreshes; }
  int resets = 0, refreshes = 0;
};

void RegisterBindingProbe() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterObjectClass(ClassRef<TBindingProbe>, "test_bindingprobe"); });
}

TEST_F(ControlCommands, ElementEventsRebindWhereTheyConcernTheControl) {
  RegisterBindingProbe();
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TBindingProbe> probe = AddControl<TBindingProbe>(window.get(), "test_bindingprobe", "probe");
  RefPtr<TBindingProbe> plain = AddControl<TBindingProbe>(window.get(), "test_bindingprobe", "plain");
  // A reader "uielement" whose converter names the elements it shows.
  auto node = RefPtr<IBOMObject>(probe.get()).Query<TBOMObject>();
  RefPtr<IBOMObject> readers = CreateBOMObject("readers");
  node->GetChildren()->Add(readers);
  RefPtr<IBOMObject> reader = CreateBOMObject("reader", "uielement");
  RefPtr<IBOMObject> converter = CreateBOMObject("uielement_request{UIElementName=rules/r1}", "converter");
  ASSERT_TRUE(reader && converter);
  reader.Query<TBOMObject>()->GetChildren()->Add(converter);
  readers.Query<TBOMObject>()->AddContentItem(reader);
  // The model's elements under one root, so that their paths differ.
  RefPtr<TUIElement> data = TAbstractObject::Create<TUIElement>();
  data->SetName("data");
  RefPtr<TUIElement> model = TAbstractObject::Create<TUIElement>();
  model->SetName("r1");
  RefPtr<TUIElement> other = TAbstractObject::Create<TUIElement>();
  other->SetName("other");
  data->AddContentItem(RefPtr<IBOMObject>(model.get()));
  data->AddContentItem(RefPtr<IBOMObject>(other.get()));
  AttachRoot(data.get());
  ASSERT_NE(model->GetPath(), other->GetPath());
  AttachRoot(window.get());
  window->Realize();

  struct Case {
    const char* path;
    bool rebinds;
  } cases[] = {{"r", false}, {"r1", true}, {"rules", true}};
  for (const Case& c : cases) {
    probe->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(model.get())));
    ASSERT_EQ(probe->GetUIElement().get(), static_cast<IUIElement*>(model.get()));
    const std::string path = c.path;
    window->BroadcastEvent(kEventElementChanged, 0, const_cast<std::string*>(&path));
    EXPECT_EQ(probe->GetUIElement() == nullptr, c.rebinds) << c.path;
  }

  // Event 14 (on a control without readers): the same object unbinds and binds again;
  // another object of another path changes nothing.
  plain->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(model.get())));
  plain->resets = plain->refreshes = 0;
  window->BroadcastEvent(kEventElementReplaced, 0, static_cast<IUIElement*>(model.get()));
  EXPECT_EQ(plain->resets, 1);
  EXPECT_EQ(plain->refreshes, 1);
  EXPECT_EQ(plain->GetUIElement().get(), static_cast<IUIElement*>(model.get()));
  window->BroadcastEvent(kEventElementReplaced, 0, static_cast<IUIElement*>(other.get()));
  EXPECT_EQ(plain->GetUIElement().get(), static_cast<IUIElement*>(model.get()));
  EXPECT_EQ(plain->resets, 1);
  DetachRoot(window.get());
  DetachRoot(data.get());
}

TEST_F(ControlCommands, ElementChangedRebindsAReaderWhoseSourceControlShowsThatElement) {
  RegisterBindingProbe();
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TBindingProbe> source = AddControl<TBindingProbe>(window.get(), "test_bindingprobe", "source");
  RefPtr<TBindingProbe> follower = AddControl<TBindingProbe>(window.get(), "test_bindingprobe", "follower");
  // The follower's reader "uielement" takes the element the source control shows; its
  // converter names no element, so only the source control can make the event concern it.
  auto node = RefPtr<IBOMObject>(follower.get()).Query<TBOMObject>();
  RefPtr<IBOMObject> readers = CreateBOMObject("readers");
  node->GetChildren()->Add(readers);
  RefPtr<IBOMObject> reader =
      CreateBOMObject("reader{SourceObject=../source\\SourceParam=UIElement\\TargetParam=UIElement}", "uielement");
  ASSERT_TRUE(reader);
  readers.Query<TBOMObject>()->AddContentItem(reader);
  RefPtr<TUIElement> data = TAbstractObject::Create<TUIElement>();
  data->SetName("data");
  RefPtr<TUIElement> rule = TAbstractObject::Create<TUIElement>();
  rule->SetName("r1");
  data->AddContentItem(RefPtr<IBOMObject>(rule.get()));
  AttachRoot(data.get());
  AttachRoot(window.get());
  window->Realize();
  source->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(rule.get())));
  ASSERT_TRUE(reader.Query<IUIDataflow>()->IsSourceBound());
  reader.Query<IUIDataflow>()->Flow();
  ASSERT_EQ(follower->GetUIElement().get(), static_cast<IUIElement*>(rule.get()));

  struct Case {
    const char* path;
    bool rebinds;
  } cases[] = {{"r", false}, {"data", false}, {"r1", true}};
  for (const Case& c : cases) {
    follower->resets = 0;
    const std::string path = c.path;
    window->BroadcastEvent(kEventElementChanged, 0, const_cast<std::string*>(&path));
    EXPECT_EQ(follower->resets > 0, c.rebinds) << c.path;
    // Bound anew, the follower shows the source's element again.
    EXPECT_EQ(follower->GetUIElement().get(), static_cast<IUIElement*>(rule.get())) << c.path;
  }
  DetachRoot(window.get());
  DetachRoot(data.get());
}

TEST_F(ControlCommands, UIContextTexts) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> edit = AddControl(window.get(), "bomuicontrol{Left=5\\Top=5\\Width=50\\Height=20}", "edit");
  RefPtr<TUIControl> radio = AddControl(window.get(), "bomuicontrol{Left=5\\Top=40\\Width=50\\Height=20}", "radio");
  AttachRoot(window.get());
  window->Realize();
  std::string text;
  GetControlUIContext(window.get(), text, false);
  EXPECT_EQ(text, "") << "no active control: no params item";
  window->SetActiveControl(edit.get());
  GetControlUIContext(window.get(), text, false);
  EXPECT_EQ(text, "\\params={\\ActiveControl=-undefined-}");
  window->AddParam("ActiveControl", Value::Ansi("main/edit"), 0);
  window->AddParam("MainControlName", Value::Ansi("main"), 0);
  GetControlUIContext(window.get(), text, false);
  EXPECT_EQ(text, "\\params={\\ActiveControl=main_control/edit}");
  GetControlUIContext(window.get(), text, true);
  EXPECT_EQ(text, "");

  EXPECT_TRUE(MatchesUIContext(window.get(), ""));
  EXPECT_TRUE(MatchesUIContext(window.get(), "\\control={\\name=edit\\context={}}"));
  EXPECT_FALSE(MatchesUIContext(window.get(), "\\control={\\name=missing\\context={}}"));
  EXPECT_FALSE(MatchesUIContext(window.get(), "\\params={\\NoSuchParam=1}"));
  ApplyUIContext(window.get(), "\\control={\\name=edit\\context={\\params={\\Caption=Applied}}}");
  EXPECT_EQ(edit->GetCaption(), L"Applied");
  DetachRoot(window.get());
}

}  // namespace
}  // namespace cadrelle::controltest
