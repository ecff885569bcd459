#include <gtest/gtest.h>

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "foundation/templates/object_routines.h"
#include "support/keys/shortcut_text.h"
#include "support/objects/class_registry.h"
#include "ui/core/commands/command_group.h"
#include "ui/core/commands/command_link.h"
#include "ui/core/commands/element_command.h"
#include "ui/core/commands/selector_command.h"
#include "ui/tests/ui_test_support.h"

namespace cadrelle {
namespace {

using testing::AddChild;
using testing::MakeElement;
using testing::SessionProbe;

// An element that records the requests it receives and answers "Toggle" (enabled := its param
// "On", caption := its param "Label"), "Ping" (handled) and the list commands of a model list,
// sent on its own behalf when a command names no sender (as a list control does for itself).
class TRecordingElement : public TUIElement {
 public:
  ~TRecordingElement() override {
    if (destroyed) *destroyed = true;
  }
  RefPtr<IUIList> GetListFor(IUIElement*) override { return RefPtr<IUIList>(this); }
  void UpdateCommand(IUICommand* command, IUIElement* sender) override {
    log.push_back("update " + command->GetName());
    if (command->GetName() == "Toggle") {
      command->SetEnabled(GetParamDef("On", Value(true)).ToBool());
      command->SetCaption(GetParamDef("Label", Value(L"")).ToWide());
      command->SetHint(L"hint " + std::to_wstring(log.size()));
      command->SetHandled(-1);
      return;
    }
    if (command->GetName() == "Decide") {
      command->SetEnabled(false);
      command->SetHandled(-1);
      return;
    }
    TUIElement::UpdateCommand(command, sender);
  }
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override {
    if (!command) return;
    log.push_back("execute " + command->GetName());
    if (command->GetName() == "Ping") {
      command->SetHandled(-1);
      return;
    }
    TUIElement::ExecuteCommand(command, sender ? sender : this);
  }
  std::vector<std::string> log;
  bool* destroyed = nullptr;
};

// A command that counts its requests; disabled while it has the param "Off"; its handled value
// after Execute is its param "Result" (default -1).
class TCountingCommand : public TUICommand {
 public:
  void Update() override {
    TUICommand::Update();
    ++updates;
    SetEnabled(!HasParam("Off"));
  }
  void Execute() override {
    TUICommand::Execute();
    ++executes;
    handled_ = GetParamDef("Result", Value(-1)).ToInt32();
  }
  int updates = 0;
  int executes = 0;
};

// A window that reports its modal result later.
class TModalWindow : public TUIElement, public virtual IUIModalResultSource {
 public:
  bool SetModalResultSink(IUIModalResultSink* s) override {
    sink = RefPtr<IUIModalResultSink>(s);
    return true;
  }
  RefPtr<IUIModalResultSink> sink;
};

class TRunWindowCommand : public TUICommand {
 protected:
  void Initialize() override {
    TUICommand::Initialize();
    typeName_ = "uirunuiwindowcommand";
    AddParam("ControlName", Value(std::string()), kParamPersistable);
  }
};

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureUIClasses();
    static std::once_flag once;
    std::call_once(once, [] {
      RegisterObjectClass(ClassRef<TCountingCommand>, "test_counting");
      RegisterObjectClass(ClassRef<TRecordingElement>, "test_recording");
      if (!FindObjectClass("uirunuiwindowcommand"))
        RegisterObjectClass(ClassRef<TRunWindowCommand>, "uirunuiwindowcommand");
    });
  }

  // An element named name under the root with a commands collection.
  RefPtr<TRecordingElement> AddElement(const char* name, IBOMObject* parent = nullptr) {
    RefPtr<TRecordingElement> e = TAbstractObject::Create<TRecordingElement>();
    e->SetName(name);
    AddChild(parent ? parent : root.get(), e);
    AddChild(e.get(), CreateBOMObject("commands"));
    return e;
  }
  // Adds a command made from a type text to the commands collection of the holder (an element
  // or a group).
  template <class T = IUICommand>
  RefPtr<T> AddCommand(IBOMObject* holder, const std::string& typeText, const char* name) {
    RefPtr<IBOMObject> command = CreateBOMObject(typeText, name);
    EXPECT_TRUE(command) << typeText;
    holder->FindByPath("commands").Query<TBOMObject>()->AddContentItem(command);
    return command.Query<T>();
  }

  RefPtr<TUIElement> root = MakeElement("root");
};

TEST_F(CommandsTest, ACommandMadeFromTextRunsOnItsElement) {
  RefPtr<TRecordingElement> rules = AddElement("Rules");
  RefPtr<IUICommand> add = AddCommand(
      rules.get(), "uicontrolcommand{\\BaseName=Rule\\AddFirstIndex=0\\Caption=Add}",
      "AddListItem");
  root->Attach(nullptr);
  EXPECT_EQ(add->GetCaption(), L"Add");  // params of the text override the declared defaults
  EXPECT_EQ(add->GetParamDef("UIElement", Value()).Query<IUIElement>().get(),
            static_cast<IUIElement*>(rules.get()));
  add->Update();
  EXPECT_TRUE(add->GetEnabled());
  EXPECT_EQ(add->GetHandled(), -1);
  add->Execute();
  add->Execute();
  EXPECT_EQ(add->GetHandled(), -1);
  ASSERT_EQ(rules->GetItemCount(), 2);
  EXPECT_EQ(rules->GetItem(Value(0))->GetName(), "Rule");
  EXPECT_EQ(rules->GetItem(Value(1))->GetName(), "Rule 2");
  EXPECT_EQ(add->GetParamDef("AddedObject", Value()).Query<IUIElement>().get(),
            rules->GetItem(Value(1)).get());

  // Detached, the command forgets its element and acts on nothing.
  root->Detach();
  EXPECT_TRUE(add->GetParamDef("UIElement", Value()).IsEmpty());
  add->Execute();
  EXPECT_EQ(add->GetHandled(), 0);
  EXPECT_EQ(rules->GetItemCount(), 2);
}

TEST_F(CommandsTest, CommandsLoadedFromADescriptionRunOnTheirElements) {
  LoadBOMObjectFromText(root.get(), R"(<root>
    <rules type="test_recording">
      <content><object name="Notes" Colour="red"/></content>
      <commands><content>
        <command name="AddListItem" type="uicontrolcommand" BaseName="Rule" AddFirstIndex="0"/>
        <command name="CopyListItem" type="uicontrolcommand" CopyPrefix="Twin %s of"/>
        <command name="AddTwo" type="uicommandgroup" AlwaysEnabled="-1">
          <commands><content>
            <command name="First" type="uicommandlink" Command="../../../AddListItem"/>
            <command name="Second" type="uicommandlink" Command="../../../AddListItem"/>
          </content></commands>
        </command>
      </content></commands>
    </rules>
  </root>)");
  root->Attach(nullptr);
  RefPtr<IUIList> rules = root->FindList("rules");
  ASSERT_TRUE(rules);
  RefPtr<IUICommand> addTwo = root->FindByPath("rules/commands/AddTwo").Query<IUICommand>();
  ASSERT_TRUE(addTwo);
  EXPECT_EQ(addTwo->GetTypeName(), "uicommandgroup");
  addTwo->Update();
  EXPECT_TRUE(addTwo->GetEnabled());
  addTwo->Execute();
  ASSERT_EQ(rules->GetItemCount(), 3);
  EXPECT_EQ(rules->GetItem(Value(1))->GetName(), "Rule");
  EXPECT_EQ(rules->GetItem(Value(2))->GetName(), "Rule 2");

  // A copy is derived from its source and lands right after it.
  RefPtr<IUICommand> copy = root->FindByPath("rules/commands/CopyListItem").Query<IUICommand>();
  rules->ExecuteCommand(copy.get(), rules->GetItem(Value("Notes")).get());
  EXPECT_EQ(copy->GetHandled(), -1);
  RefPtr<IUIElement> twin = rules->GetItem(Value(1));
  ASSERT_TRUE(twin);
  EXPECT_EQ(twin->GetName(), "Twin 1 of Notes");
  EXPECT_EQ(twin->GetParamDef("Colour", Value()).ToAnsi(), "red");
  EXPECT_TRUE(twin->IsAttached());
}

TEST_F(CommandsTest, DispatchByNameReachesTheElementThatOwnsTheCommand) {
  RefPtr<TRecordingElement> a = AddElement("A");
  RefPtr<TRecordingElement> b = AddElement("B");
  RefPtr<TRecordingElement> inner = AddElement("Inner", b.get());
  AddCommand(a.get(), "uicontrolcommand", "Ping");
  RefPtr<IUICommand> bPing = AddCommand(b.get(), "uicontrolcommand", "Ping");
  AddCommand(inner.get(), "uicontrolcommand", "Toggle");
  RefPtr<IUICommand> unknown = AddCommand(a.get(), "uicontrolcommand", "HelpContent");
  root->Attach(nullptr);

  root->UpdateCommands();  // every command of the tree, each on its own element
  EXPECT_EQ(a->log, (std::vector<std::string>{"update Ping", "update HelpContent"}));
  EXPECT_EQ(b->log, std::vector<std::string>{"update Ping"});
  EXPECT_EQ(inner->log, std::vector<std::string>{"update Toggle"});
  EXPECT_TRUE(unknown->GetEnabled());  // nobody knows it: enabled, unhandled
  EXPECT_EQ(unknown->GetHandled(), 0);

  bPing->Execute();
  EXPECT_EQ(b->log.back(), "execute Ping");
  EXPECT_EQ(bPing->GetHandled(), -1);
  EXPECT_EQ(a->log.size(), 2u);

  // A command outside any collection is bound to nothing.
  RefPtr<IUICommand> loose = CreateBOMObject("uicontrolcommand", "Ping").Query<IUICommand>();
  loose->Execute();
  EXPECT_EQ(loose->GetHandled(), 0);
}

TEST_F(CommandsTest, UpdatesNotifyListenersOnlyOfRealChanges) {
  RefPtr<TRecordingElement> e = AddElement("E");
  e->AddParam("On", Value(true), 0);
  e->AddParam("Label", Value(L"Go"), 0);
  RefPtr<IUICommand> toggle = AddCommand(e.get(), "uicontrolcommand", "Toggle");
  root->Attach(nullptr);
  auto probe = MakeRef<SessionProbe>();
  toggle->AddSession(probe.get());

  toggle->Update();  // caption changes from empty to "Go"
  toggle->Update();  // nothing changes
  EXPECT_EQ(probe->Count("Caption"), 1);
  EXPECT_EQ(probe->Count("Enabled"), 0);
  EXPECT_EQ(probe->Count("Hint"), 0);  // other params change silently
  e->SetParam("On", Value(false));
  toggle->Update();
  toggle->Update();
  EXPECT_EQ(probe->Count("Enabled"), 1);
  EXPECT_FALSE(toggle->GetEnabled());
  EXPECT_EQ(probe->names.size(), 3u);  // the first call, Caption, Enabled
  toggle->RemoveSession(probe.get());
}

TEST_F(CommandsTest, BoundCommandsDoNotKeepTheirElementAlive) {
  bool destroyed = false;
  {
    RefPtr<TRecordingElement> e = AddElement("E");
    e->destroyed = &destroyed;
    AddCommand(e.get(), "uicontrolcommand", "Ping");
    AddCommand(e.get(), "uicontrolcommandgroup", "Group");
    AddCommand(e.get(), "uicommandlink{Command=../Ping}", "Link");
    root->Attach(nullptr);
  }
  root.reset();  // dropped without detaching
  EXPECT_TRUE(destroyed);
}

TEST_F(CommandsTest, LinksStandInForTheirTarget) {
  RefPtr<TRecordingElement> a = AddElement("A");
  RefPtr<TRecordingElement> b = AddElement("B");
  b->AddParam("On", Value(false), 0);
  b->AddParam("Label", Value(L"Target"), 0);
  AddCommand(b.get(), "uicontrolcommand", "Toggle");
  RefPtr<IUICommand> target = AddCommand(b.get(), "uicontrolcommand", "Ping");
  RefPtr<TUICommandLink> plain =
      AddCommand<TUICommandLink>(a.get(), "uicommandlink{Command=../../../B/commands/Toggle\\Caption=Own}", "L1");
  RefPtr<TUICommandLink> synced = AddCommand<TUICommandLink>(
      a.get(), "uicommandlink{Command=../../../B/commands/Toggle\\SyncParams=0}", "L2");
  RefPtr<TUICommandLink> missing =
      AddCommand<TUICommandLink>(a.get(), "uicommandlink{Command=../Nowhere}", "L3");
  RefPtr<TUICommandLink> self = AddCommand<TUICommandLink>(a.get(), "uicommandlink{Command=.}", "L4");
  RefPtr<TUICommandLink> loopA = AddCommand<TUICommandLink>(a.get(), "uicommandlink{Command=../L6}", "L5");
  AddCommand(a.get(), "uicommandlink{Command=../L5}", "L6");
  root->Attach(nullptr);
  ASSERT_TRUE(root->IsAttached());  // a link without target does not fail its window
  EXPECT_TRUE(plain->IsBound());
  EXPECT_FALSE(missing->IsBound());

  plain->Update();
  EXPECT_FALSE(plain->GetEnabled());
  EXPECT_EQ(plain->GetHandled(), -1);
  EXPECT_EQ(plain->GetCaption(), L"Own");
  synced->Update();
  EXPECT_EQ(synced->GetCaption(), L"Target");
  EXPECT_EQ(synced->GetHint(), b->FindByPath("commands/Toggle").Query<IUICommand>()->GetHint());

  for (TUICommandLink* link : {missing.get(), self.get(), loopA.get()}) {
    link->Update();
    link->Execute();
    EXPECT_EQ(link->GetHandled(), 0) << link->GetName();
    EXPECT_TRUE(link->GetEnabled()) << link->GetName();
  }

  // A dynamic link resolves its path on every request and holds nothing in between.
  RefPtr<TUICommandLink> next = AddCommand<TUICommandLink>(
      a.get(), "uicommandlink{Command=\\DynamicBind=-1}", "Next");
  next->Execute();
  EXPECT_EQ(next->GetHandled(), 0);
  next->SetParam("Command", Value("../../../B/commands/Ping"));
  next->Execute();
  EXPECT_EQ(next->GetHandled(), -1);
  EXPECT_EQ(b->log.back(), "execute Ping");
  EXPECT_TRUE(next->GetParamDef("UICommand", Value()).IsEmpty());
  EXPECT_EQ(next->Target(), nullptr);
  (void)target;
}

TEST_F(CommandsTest, GroupsRunTheirChildrenAsOne) {
  RefPtr<TRecordingElement> e = AddElement("E");
  RefPtr<TUICommandGroup> group = AddCommand<TUICommandGroup>(e.get(), "uicommandgroup", "Ok");
  RefPtr<TCountingCommand> c1 = AddCommand<TCountingCommand>(group.get(), "test_counting", "c1");
  RefPtr<TCountingCommand> c2 =
      AddCommand<TCountingCommand>(group.get(), "test_counting{Off=1}", "c2");
  RefPtr<TCountingCommand> c3 = AddCommand<TCountingCommand>(group.get(), "test_counting", "c3");
  RefPtr<TUICommandGroup> empty = AddCommand<TUICommandGroup>(e.get(), "uicommandgroup", "Empty");
  root->Attach(nullptr);

  group->Update();
  EXPECT_FALSE(group->GetEnabled());
  EXPECT_EQ(group->GetHandled(), -1);
  EXPECT_EQ(c3->updates, 0);  // not reached after the disabled child
  group->Execute();  // all children run, disabled or not
  EXPECT_EQ(c1->executes + c2->executes + c3->executes, 3);
  EXPECT_EQ(group->GetHandled(), -1);

  group->AddParam("AlwaysEnabled", Value("-1"), 0);
  group->Update();
  EXPECT_TRUE(group->GetEnabled());
  empty->Update();
  EXPECT_TRUE(empty->GetEnabled());

  // An element group asks its element first; the element's decision stands.
  RefPtr<IUICommand> decide = AddCommand(e.get(), "uicontrolcommandgroup", "Decide");
  RefPtr<IUICommand> passOn = AddCommand(e.get(), "uicontrolcommandgroup", "PassOn");
  AddCommand(passOn.get(), "test_counting{Off=1}", "off");
  decide->Update();
  EXPECT_FALSE(decide->GetEnabled());
  EXPECT_EQ(decide->GetHandled(), -1);
  passOn->Update();
  EXPECT_FALSE(passOn->GetEnabled());
  EXPECT_EQ(e->log.back(), "update PassOn");
}

TEST_F(CommandsTest, SelectorsRunTheFollowUpThatTheResultMaps) {
  RefPtr<TRecordingElement> e = AddElement("E");
  RefPtr<TUISelectorCommand> selector = AddCommand<TUISelectorCommand>(
      e.get(), "uiselectorcommand{Command=commands/Ask\\ValuesMapping=6=commands/Yes;1=../Win}",
      "Restore");
  RefPtr<TCountingCommand> ask =
      AddCommand<TCountingCommand>(selector.get(), "test_counting{Result=7}", "Ask");
  RefPtr<TCountingCommand> yes =
      AddCommand<TCountingCommand>(selector.get(), "test_counting{Result=5}", "Yes");
  RefPtr<TCountingCommand> win = AddCommand<TCountingCommand>(e.get(), "test_counting", "Win");
  root->Attach(nullptr);
  ASSERT_EQ(selector->Mapping().size(), 2u);

  selector->Execute();  // "No": nothing mapped
  EXPECT_EQ(ask->executes, 1);
  EXPECT_EQ(yes->executes, 0);
  EXPECT_EQ(selector->GetHandled(), -1);
  EXPECT_EQ(selector->GetParamDef("ModalResult", Value()).ToInt32(), 7);

  ask->SetParam("Result", Value(6));
  selector->Execute();
  EXPECT_EQ(yes->executes, 1);
  EXPECT_EQ(selector->GetHandled(), 5);

  // A command that opens a window: the result comes when the window closes.
  RefPtr<TUIElement> ui = MakeElement("UI");
  RefPtr<TModalWindow> window = TAbstractObject::Create<TModalWindow>();
  window->SetName("Picker");
  AddChild(root.get(), ui);
  AddChild(ui.get(), window);
  selector->SetParam("Command", Value("commands/Open"));
  AddCommand(selector.get(), "uirunuiwindowcommand{ControlName=Picker}", "Open");
  selector->Execute();
  ASSERT_TRUE(window->sink);
  EXPECT_EQ(win->executes, 0);
  window->sink->ApplyModalResult(1);
  EXPECT_EQ(win->executes, 1);
  EXPECT_EQ(selector->GetParamDef("ModalResult", Value()).ToInt32(), 1);
  // Closed with a result that maps nothing (cancelled): the window's start did nothing in the
  // end, so the selector is no longer handled.
  window->sink.reset();
  selector->Execute();
  ASSERT_TRUE(window->sink);
  EXPECT_EQ(selector->GetHandled(), -1) << "the window's start";
  window->sink->ApplyModalResult(2);
  EXPECT_EQ(win->executes, 1);
  EXPECT_EQ(selector->GetHandled(), 0);
  EXPECT_EQ(selector->GetParamDef("ModalResult", Value()).ToInt32(), 2);
  window->sink.reset();
}

TEST_F(CommandsTest, ShortcutsAreParsedAndMatched) {
  RefPtr<TUICommand> c = CreateBOMObject("bomuicommand{Shortcut=Ins;Ctrl+N}", "New")
                             .Query<TUICommand>();
  ASSERT_TRUE(c);
  ASSERT_EQ(c->ShortcutCodes().size(), 2u);
  EXPECT_EQ(c->GetMainShortcutText(), L"Ins");
  c->SetParam("MainShortcutIndex", Value(1));
  EXPECT_EQ(c->GetMainShortcutText(), L"Ctrl+N");
  c->SetParam("MainShortcutIndex", Value(5));
  EXPECT_EQ(c->GetMainShortcutText(), L"");
  EXPECT_EQ(c->FindShortcut(VK_INSERT), 0);
  EXPECT_EQ(c->FindShortcut('N' | kShortCutCtrl), 1);
  EXPECT_EQ(c->FindShortcut('N'), -1);

  // The shift state of a key message comes from the keyboard state and the key data.
  BYTE keys[256] = {};
  SetKeyboardState(keys);
  int index = -1;
  EXPECT_TRUE(c->MatchShortcut(VK_INSERT, 0, index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(c->MatchShortcut('N', 0, index));
  EXPECT_FALSE(c->MatchShortcut(VK_INSERT, 0x20000000, index));  // Alt held
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  EXPECT_TRUE(c->MatchShortcut('N', 0, index));
  EXPECT_EQ(index, 1);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);

  c->SetShortcut(L"  ");  // a blank value leaves no shortcut
  EXPECT_TRUE(c->ShortcutTexts().empty());
  EXPECT_EQ(c->GetMainShortcutText(), L"");
  EXPECT_FALSE(c->MatchShortcut(0, 0, index));
}

}  // namespace
}  // namespace cadrelle
