// Triggers, agents and actions: the order of caption buttons, moves and deletions in agent
// lists, the link from an agent to its action and the display texts of agents' settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/rules/actions.h"
#include "model/rules/agent_action.h"
#include "model/rules/agents.h"
#include "model/rules/kind_names.h"
#include "model/rules/triggers.h"
#include "model/tests/rule_tree_support.h"
#include "support/objects/class_registry.h"
#if defined(CADRELLE_MODEL_CONFIG)
#include "ui/core/transaction/ui_transaction.h"
#endif

namespace cadrelle {
namespace {

using testing::AddItem;
using testing::EnsureRuleKinds;
using testing::MakeNode;
using testing::Text;

// A list of the type whose items have the given item_index values ("" for none), named
// A, B, C, ... and marked as template buttons.
RefPtr<IBOMObject> ListWithIndexes(std::string_view type, const std::vector<std::string>& indexes) {
  RefPtr<IBOMObject> list = MakeNode(type, "agents");
  char name = 'A';
  for (const auto& index : indexes) {
    RefPtr<IBOMObject> item = MakeNode(kCaptionButtonAgentType, std::string(1, name++),
                                       {{"native_element", Value(true)}});
    if (!index.empty()) item->AddParam("item_index", Value(std::stoi(index)), kParamPersistable);
    AddItem(*list, item);
  }
  return list;
}

// "name=index" for every item, in content order.
std::string Indexes(IBOMObject& list) {
  std::string text;
  RefPtr<IBOMCollection> items = list.GetContent();
  for (int i = 0; i < items->Count(); ++i) {
    RefPtr<IBOMObject> item = items->GetItemI(i);
    text += (text.empty() ? "" : " ") + item->GetName() + "=" +
            (item->HasParam("item_index") ? Text(*item, "item_index") : "-");
  }
  return text;
}

TEST(CaptionButtonOrder, AttachingRenumbersOutOfRangeIndexesAndDropsUserItems) {
  EnsureRuleKinds();
  struct Case {
    std::vector<std::string> indexes;
    std::string expected;
  } cases[] = {
      {{"0", "5", "1"}, "A=0 B=2 C=1"},       // ordered 0, 1, 5
      {{"0", "1", "2"}, "A=0 B=1 C=2"},       // in range: untouched
      {{"2", "1", "0"}, "A=2 B=1 C=0"},
      {{"7", "", "0"}, "A=2 B=1 C=0"},        // no index never qualifies; it stays where pushed
      {{"3", "3", "0"}, "A=2 B=1 C=0"},       // so do indexes out of range
      {{"1", "1", "9"}, "A=0 B=1 C=2"},       // equal indexes keep their list order
  };
  for (const Case& c : cases) {
    RefPtr<IBOMObject> list = ListWithIndexes(kCaptionButtonAgentsType, c.indexes);
    list.Query<IBOMObjectSlave>()->Attach(nullptr);
    EXPECT_EQ(Indexes(*list), c.expected);
  }

  // Only the template's own buttons stay; the button that shows disabled buttons keeps its
  // place beyond the others.
  RefPtr<IBOMObject> list = ListWithIndexes(kCaptionButtonAgentsType, {"0", "1"});
  AddItem(*list, MakeNode(kCaptionButtonAgentType, "User", {{"item_index", Value(int32_t{2})}}));
  AddItem(*list, MakeNode(kCaptionButtonAgentType, "SHOWDISABLEDBUTTONS",
                          {{"native_element", Value(true)}, {"item_index", Value(int32_t{9999})}}));
  list.Query<IBOMObjectSlave>()->Attach(nullptr);
  EXPECT_EQ(Indexes(*list), "A=0 B=1 SHOWDISABLEDBUTTONS=9999");
  EXPECT_TRUE(list->FindByPath("A")->IsAttached());

  // A plain agents list keeps every item as it is.
  RefPtr<IBOMObject> plain = ListWithIndexes(kAgentsType, {"5"});
  AddItem(*plain, MakeNode(kMessageAgentType, "User"));
  plain.Query<IBOMObjectSlave>()->Attach(nullptr);
  EXPECT_EQ(Indexes(*plain), "A=5 User=-");
}

TEST(AgentList, MovesAndDeletionsKeepIndexesDense) {
  EnsureRuleKinds();
  RefPtr<IBOMObject> list = ListWithIndexes(kAgentsType, {"0", "1", "2", "3", "4"});
  MoveAgentItem(*list, *list->FindByPath("D"), *list->FindByPath("B"));
  EXPECT_EQ(Indexes(*list), "A=0 B=2 C=3 D=1 E=4");
  MoveAgentItem(*list, *list->FindByPath("D"), *list->FindByPath("E"));
  EXPECT_EQ(Indexes(*list), "A=0 B=1 C=2 D=4 E=3");
  DeleteAgentItem(*list, *list->FindByPath("B"));
  EXPECT_EQ(Indexes(*list), "A=0 C=1 D=3 E=2");
  // An item without an index does not move.
  list->FindByPath("A")->DeleteParam("item_index");
  MoveAgentItem(*list, *list->FindByPath("A"), *list->FindByPath("C"));
  EXPECT_EQ(Indexes(*list), "A=- C=1 D=3 E=2");
}

#if defined(CADRELLE_MODEL_CONFIG)
// Stands in for the show-disabled-buttons agent of another module: only its type matters.
class TShowDisabledButtonsAgent : public TAgent {
 protected:
  void Initialize() override {
    TAgent::Initialize();
    typeName_ = "SHOWDISABLEDBUTTONSAGENT";
  }
};

TEST(AgentList, ListCommandsMoveDeleteAndSkip) {
  EnsureRuleKinds();
  if (!FindObjectClass("SHOWDISABLEDBUTTONSAGENT"))
    RegisterObjectClass(ClassRef<TShowDisabledButtonsAgent>, "SHOWDISABLEDBUTTONSAGENT");
  RefPtr<IBOMObject> list = ListWithIndexes(kCaptionButtonAgentsType, {"0", "1", "2"});
  list->FindByPath("B")->AddParam("Custom", Value(""), kParamPersistable);
  auto run = [](IBOMObject& on, const char* command, const char* name) {
    RefPtr<IUICommand> c = ExecuteNamedCommand(
        RefPtr<IBOMObject>(&on).Query<IUIElement>().get(),
        on.FindByPath(name).Query<IUIElement>().get(), command);
    return c ? c->GetHandled() : 99;
  };
  auto enabled = [](IBOMObject& on, const char* command, const char* name) {
    RefPtr<IUICommand> c = CreateBOMObject("bomuicommand", command).Query<IUICommand>();
    RefPtr<IBOMObject>(&on).Query<IUIElement>()->UpdateCommand(
        c.get(), on.FindByPath(name).Query<IUIElement>().get());
    return c->GetHandled() == -1 && c->GetEnabled();
  };
  EXPECT_FALSE(enabled(*list, "MoveUpListItem", "A"));
  EXPECT_TRUE(enabled(*list, "MoveDownListItem", "A"));
  EXPECT_FALSE(enabled(*list, "MoveDownListItem", "C"));
  EXPECT_FALSE(enabled(*list, "DeleteListItem", "A"));
  EXPECT_TRUE(enabled(*list, "DeleteListItem", "B"));
  EXPECT_EQ(run(*list, "MoveUpListItem", "A"), 0);  // already first
  EXPECT_EQ(run(*list, "MoveDownListItem", "A"), -1);
  EXPECT_EQ(Indexes(*list), "A=1 B=0 C=2");
  EXPECT_EQ(run(*list, "MoveDownListItem", "C"), 0);  // already last
  EXPECT_EQ(run(*list, "DeleteListItem", "A"), 0);    // a template button stays
  EXPECT_EQ(run(*list, "DeleteListItem", "B"), -1);   // a user button goes
  EXPECT_EQ(Indexes(*list), "A=0 C=1");

  // Moving up passes over the show-disabled-buttons agent.
  RefPtr<IBOMObject> skipping = ListWithIndexes(kCaptionButtonAgentsType, {"0", "2"});
  AddItem(*skipping, MakeNode("SHOWDISABLEDBUTTONSAGENT", "M", {{"item_index", Value(int32_t{1})}}));
  EXPECT_EQ(run(*skipping, "MoveUpListItem", "B"), -1);
  EXPECT_EQ(Indexes(*skipping), "A=1 B=0 M=2");
}
#endif

#if defined(CADRELLE_MODEL_CONFIG)
// "name=index" for every item a list shows (an edit's shadows read through to their items).
std::string ShownIndexes(IUIList& list) {
  std::string text;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    RefPtr<IUIElement> item = list.GetItem(Value(int32_t{i}));
    if (!item) continue;
    text += (text.empty() ? "" : " ") + item->GetName() + "=" +
            (item->HasParam("item_index") ? Text(*item, "item_index") : "-");
  }
  return text;
}

// A window edits a rule through its edit (a shadow of the rule's lists and items) and hands the
// list commands to the real list with the shadow item as sender: they change the edit only,
// the edit's Apply (commit) carries the change to the list, and its Cancel (detach) drops it.
TEST(AgentList, ListCommandsThroughAWindowsEditChangeOnlyTheEdit) {
  EnsureRuleKinds();
  if (!FindObjectClass("bomuitransaction")) RegisterTransactionClasses();
  const struct {
    const char* command;
    const char* item;
    bool offered;
    const char* edited;  // the edit's items after the command; the list's after Apply
  } cases[] = {
      {"DeleteListItem", "B", true, "A=0 C=1"},
      {"DeleteListItem", "A", false, "A=0 B=1 C=2"},  // a template button stays
      {"MoveUpListItem", "C", true, "A=0 B=2 C=1"},
      {"MoveDownListItem", "A", true, "A=1 B=0 C=2"},
      {"MoveUpListItem", "A", false, "A=0 B=1 C=2"},
  };
  for (const auto& c : cases) {
    for (const bool apply : {true, false}) {
      SCOPED_TRACE(std::string(c.command) + " " + c.item + (apply ? ", applied" : ", cancelled"));
      RefPtr<IBOMObject> list = ListWithIndexes(kCaptionButtonAgentsType, {"0", "1", "2"});
      list->FindByPath("B")->AddParam("Custom", Value(""), kParamPersistable);
      list.Query<IBOMObjectSlave>()->Attach(nullptr);
      RefPtr<IUITransaction> edit = CreateBOMObject("bomuitransaction", "agents").Query<IUITransaction>();
      ASSERT_TRUE(edit);
      edit->AttachSource(list.Query<IUIElement>().get());
      RefPtr<IUIElement>(edit.get()).Query<IBOMObjectSlave>()->Attach(nullptr);
      RefPtr<IUIList> shadowList = RefPtr<IUIElement>(edit.get()).Query<IUIList>();
      RefPtr<IUIElement> shadow = shadowList->GetItem(Value(std::string(c.item)));
      ASSERT_TRUE(shadow);
      ASSERT_NE(shadow.get(), list->FindByPath(c.item).Query<IUIElement>().get());

      RefPtr<IUICommand> update = CreateBOMObject("bomuicommand", c.command).Query<IUICommand>();
      shadowList->UpdateCommand(update.get(), shadow.get());
      EXPECT_EQ(update->GetHandled(), -1);
      EXPECT_EQ(update->GetEnabled(), c.offered);
      RefPtr<IUICommand> run = ExecuteNamedCommand(shadowList.get(), shadow.get(), c.command);
      ASSERT_TRUE(run);
      EXPECT_EQ(run->GetHandled(), c.offered ? -1 : 0);
      EXPECT_EQ(ShownIndexes(*shadowList), c.edited) << "the edit";
      EXPECT_EQ(Indexes(*list), "A=0 B=1 C=2") << "changed past the edit";
      if (apply) {
        edit->Commit();
        EXPECT_EQ(Indexes(*list), c.edited) << "Apply did not carry it";
      } else {
        edit->DetachSource();
        EXPECT_EQ(Indexes(*list), "A=0 B=1 C=2") << "Cancel kept it";
      }
    }
  }
}
#endif

#if defined(CADRELLE_MODEL_CONFIG)
TEST(AgentList, NewUserItemsFromTemplatesAndOptions) {
  testing::TemplateScope templates;
  RefPtr<IBOMObject> root = MakeNode("object", "App");
  RefPtr<IBOMObject> list = testing::AddChild(*root, ListWithIndexes(kAgentsType, {"0", "1"}));
  RefPtr<IBOMObject> options = testing::AddChild(*root, MakeNode("object", "Mouse"));
  AddItem(*options, MakeNode(kWMNCHitTestMessageAgentType, "TitleBar", {{"hot_spot", Value("2")}}));
  AddItem(*options, MakeNode(kWMNCHitTestMessageAgentType, "MinimizeButton"));
  root.Query<IBOMObjectSlave>()->Attach(nullptr);
  auto element = list.Query<IUIElement>();

  RefPtr<IUICommand> create = CreateBOMObject(
      "bomuicommand{\\TemplatePath=TriggersPredefinedStructure"
      "\\TemplateName=HotKeys/agents/SendMinimizeMessage\\CreatedElementType=HOTKEYSAGENT}",
      "CreateNewElement").Query<IUICommand>();
  element->ExecuteCommand(create.get(), nullptr);
  EXPECT_EQ(create->GetHandled(), -1);
  RefPtr<IBOMObject> created = list->GetContent()->GetItemI(2);
  EXPECT_EQ(created->GetTypeName(), kHotKeysAgentType);
  EXPECT_FALSE(created->GetName().empty());
  EXPECT_NE(created->GetName(), "SendMinimizeMessage");
  EXPECT_TRUE(created->HasParam("Custom"));
  EXPECT_EQ(Text(*created, "item_index"), "2");
  EXPECT_EQ(Text(*created, "operation_name"), "SENDMINIMIZEMESSAGE");

  RefPtr<IUICommand> missing = CreateBOMObject(
      "bomuicommand{\\TemplatePath=TriggersPredefinedStructure\\TemplateName=Nothing}",
      "CreateNewElement").Query<IUICommand>();
  element->ExecuteCommand(missing.get(), nullptr);
  EXPECT_EQ(missing->GetHandled(), -2);

  RefPtr<IUICommand> copy = CreateBOMObject("bomuicommand{\\ParamValue=../Mouse}",
                                            "CopyFromOptionsItem").Query<IUICommand>();
  element->ExecuteCommand(copy.get(), nullptr);
  EXPECT_EQ(copy->GetHandled(), -1);
  EXPECT_EQ(Indexes(*list), "TitleBar=0 MinimizeButton=1");
  EXPECT_EQ(Text(*list->FindByPath("TitleBar"), "hot_spot"), "2");
}

#endif

#if defined(CADRELLE_MODEL_CONFIG)
// An action that keeps an agent's delay at most 500 ms when asked to check it.
class TClampingAction : public TAction {
 public:
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override {
    TAction::ExecuteCommand(command, sender);
    if (!command || command->GetHandled() != 0 || command->GetName() != "VerifyParamChange") return;
    checks.push_back(Text(*command, "ParamName") + ":" + Text(*command, "OldValue") + ">" +
                     Text(*command, "NewValue"));
    if (Text(*command, "ParamName") == "lag_interval" && std::stoi(Text(*command, "NewValue")) > 500)
      command->SetParam("NewValue", Value("500"));
    command->SetHandled(-1);
  }
  std::vector<std::string> checks;
};

// An attached rule whose one message agent runs the clamping action.
struct ClampedAgent {
  RefPtr<IBOMObject> rule;
  RefPtr<TClampingAction> action;
  RefPtr<IBOMObject> agent;
};

ClampedAgent MakeClampedAgent(std::vector<std::pair<std::string, Value>> params) {
  EnsureRuleKinds();
  if (!FindObjectClass("TESTCLAMPINGACTION"))
    RegisterObjectClass(ClassRef<TClampingAction>, "TESTCLAMPINGACTION");
  ClampedAgent made;
  made.rule = MakeNode("WINDOWRULE", "Rule");
  RefPtr<IBOMObject> actions = testing::AddChild(*made.rule, MakeNode(kActionsType, "actions"));
  made.action = AddItem(*actions, MakeNode("TESTCLAMPINGACTION", "Clamp")).Query<TClampingAction>();
  RefPtr<IBOMObject> triggers = testing::AddChild(*made.rule, MakeNode(kTriggersType, "triggers"));
  RefPtr<IBOMObject> trigger = AddItem(*triggers, MakeNode(kWMCreateMessageTriggerType, "Create"));
  params.insert(params.begin(), {"action_name", Value("Clamp")});
  made.agent = AddItem(*trigger->FindByPath("agents"), MakeNode(kMessageAgentType, "a", std::move(params)));
  made.rule.Query<IBOMObjectSlave>()->Attach(nullptr);
  return made;
}

TEST(AgentAction, ActionMayReplaceAVerifiableSetting) {
  auto [rule, action, agent] = MakeClampedAgent({{"VerifiableParams", Value(";lag_interval;")},
                                                 {"lag_interval", Value("100")},
                                                 {"run_mode", Value("normal")}});

  agent->SetParam("lag_interval", Value("300"));
  EXPECT_EQ(Text(*agent, "lag_interval"), "300");
  agent->SetParam("lag_interval", Value("9999"));
  EXPECT_EQ(Text(*agent, "lag_interval"), "500");
  agent->SetParam("run_mode", Value("maximize"));  // not verifiable
  EXPECT_EQ(Text(*agent, "run_mode"), "maximize");
  EXPECT_EQ(action->checks, (std::vector<std::string>{"lag_interval:100>300",
                                                      "lag_interval:300>9999"}));
}

TEST(AgentAction, CheckedValuesReachTheActionWhole) {
  auto [rule, action, agent] =
      MakeClampedAgent({{"VerifiableParams", Value(";run_mode;")}, {"run_mode", Value("normal")}});

  // Texts that look like descriptor syntax stay what they are.
  const std::string odd = "C:\\x\\NewValue=1}tail";
  agent->SetParam("run_mode", Value(odd));
  EXPECT_EQ(Text(*agent, "run_mode"), odd);
  EXPECT_EQ(action->checks, (std::vector<std::string>{"run_mode:normal>" + odd}));
}
#endif

TEST(AgentAction, OwnRuleFirstThenTheTemplateElseNone) {
  testing::TemplateScope templates;
  // A new rule holds the template's actions; one of them is taken away.
  RefPtr<IBOMObject> rule = MakeNode("WINDOWRULE", "Rule");
  RefPtr<IBOMObject> actions = rule->FindByPath("actions");
  ASSERT_TRUE(actions);
  RefPtr<IBOMObject> own = actions->FindByPath("RunMode");
  dynamic_cast<TBOMObject&>(*actions).RemoveContentItem(Value("SendMinimizeMessage"));
  ASSERT_FALSE(actions->FindByPath("SendMinimizeMessage"));
  RefPtr<IBOMObject> agents = rule->FindByPath("triggers/CreateMessage/agents");
  ASSERT_TRUE(own && agents);
  auto agent = [&](const char* name, std::vector<std::pair<std::string, Value>> params) {
    return AddItem(*agents, MakeNode(kMessageAgentType, name, std::move(params)));
  };
  RefPtr<IBOMObject> toOwn = agent("a", {{"action_name", Value("RunMode")}});
  RefPtr<IBOMObject> toTemplate = agent("b", {{"action_name", Value("SendMinimizeMessage")}});
  RefPtr<IBOMObject> toNothing = agent("c", {{"action_name", Value("ALIGNWINDOW")}});
  RefPtr<IBOMObject> undefined = agent("d", {{"action_name", Value("-undefined-")}});
  RefPtr<IBOMObject> unnamed = agent("e", {});
  rule.Query<IBOMObjectSlave>()->Attach(nullptr);

  EXPECT_EQ(FindAgentAction(toOwn.get()).get(), own.get());
  RefPtr<IBOMObject> fromTemplate = FindAgentAction(toTemplate.get());
  ASSERT_TRUE(fromTemplate);
  EXPECT_EQ(fromTemplate->GetTypeName(), kSendMinimizeMessageActionType);
  EXPECT_FALSE(FindAgentAction(toNothing.get()));
  EXPECT_FALSE(FindAgentAction(undefined.get()));
  EXPECT_FALSE(FindAgentAction(unnamed.get()));
}

TEST(AgentDisplay, TextsOfTheAgentsSettings) {
  EnsureRuleKinds();
  struct Case {
    std::string_view action;
    std::vector<std::pair<std::string, Value>> agent;
    std::string expected;
  } cases[] = {
      {kAltMinimizeActionType, {}, "%AMA_ToTray%"},
      {kAltMinimizeActionType, {{"minimize_mode", Value("edge")}}, "%AMA_OnScreen%"},
      {kAltMinimizeActionType, {{"minimize_mode", Value("other")}}, ""},
      {kRunModeActionType, {}, "%RMA_Normal%"},
      {kRunModeActionType, {{"run_mode", Value("maximize")}}, "%RMA_Maximized%"},
      {kSendMinimizeMessageActionType,
       {{"lag_enabled", Value(true)}, {"lag_interval", Value("1500")}},
       "%CV_WithDelay% 1.5 %CV_TimeUnit%"},
      {kSendMinimizeMessageActionType, {{"lag_enabled", Value(true)}}, "%CV_WithDelay% 0 %CV_TimeUnit%"},
      {kSendMinimizeMessageActionType,
       {{"lag_enabled", Value(false)}, {"lag_interval", Value("1500")}}, ""},
      {kRemoveFromTaskbarActionType, {{"minimize_mode", Value("edge")}}, ""},
  };
  for (auto& c : cases) {
    auto action = CreateBOMObject(c.action).Query<TAction>();
    ASSERT_TRUE(action);
    RefPtr<IBOMObject> agent = MakeNode(kMessageAgentType, "a", c.agent);
    EXPECT_EQ(action->GetDisplayText(agent.get()), c.expected) << c.action;
  }

  RefPtr<IBOMObject> trigger = CreateBOMObject(kCaptionButtonTriggerType);
  for (auto [shift, text] : {std::pair{3, "+3"}, {-3, "-3"}, {0, ""}}) {
    trigger->SetParam("buttons_shift", Value(int32_t{shift}));
    EXPECT_EQ(ButtonsShiftText(*trigger), text);
  }
}

TEST(AgentDisplay, MinimizeActionSettings) {
  EnsureRuleKinds();
  auto action = CreateBOMObject(kAltMinimizeActionType);
  AltMinimizeDisplay display = MakeAltMinimizeDisplay(*action);
  EXPECT_EQ(display.trayText, "%AMA_Toggle%");
  EXPECT_EQ(display.edgeText, "%AMA_Icon%, %AMA_OnTop%");

  action->SetParam("tray_icon_mode", Value("nothing"));
  action->SetParam("edge_icon_mode", Value("preview"));
  action->SetParam("keep_icon_on_top", Value(false));
  display = MakeAltMinimizeDisplay(*action);
  EXPECT_EQ(display.trayText, "%AMA_NoIcon%");
  EXPECT_EQ(display.edgeText, "%AMA_Preview%");

  action->SetParam("permanent_edge_icon", Value(true));
  action->SetParam("use_large_icon", Value(true));
  display = MakeAltMinimizeDisplay(*action);
  EXPECT_EQ(display.edgeText, "%AMA_Preview%, %AMA_Permanent%, %AMA_Large%, %AMA_SavePosition%");
}

#if defined(CADRELLE_MODEL_CONFIG)
TEST(AgentDisplay, ElementsAskTheirActionThroughCommands) {
  EnsureRuleKinds();
  RefPtr<IBOMObject> rule = MakeNode("WINDOWRULE", "Rule");
  RefPtr<IBOMObject> actions = testing::AddChild(*rule, MakeNode(kActionsType, "actions"));
  RefPtr<IBOMObject> minimize = AddItem(*actions, MakeNode(kAltMinimizeActionType, "AltMinimize"));
  RefPtr<IBOMObject> triggers = testing::AddChild(*rule, MakeNode(kTriggersType, "triggers"));
  RefPtr<IBOMObject> trigger = AddItem(*triggers, MakeNode(kWindowMenuTriggerType, "WindowMenu"));
  RefPtr<IBOMObject> agent = AddItem(
      *trigger->FindByPath("agents"),
      MakeNode(kWindowMenuAgentType, "AltMinimize",
               {{"action_name", Value("AltMinimize")}, {"minimize_mode", Value("edge")}}));
  RefPtr<IBOMObject> orphan =
      AddItem(*trigger->FindByPath("agents"),
              MakeNode(kWindowMenuAgentType, "Orphan", {{"action_name", Value("Missing")}}));
  rule.Query<IBOMObjectSlave>()->Attach(nullptr);

  EXPECT_EQ(agent.Query<TAgent>()->GetDisplayValue(nullptr).ToAnsi(), "%AMA_OnScreen%");
  EXPECT_EQ(orphan.Query<TAgent>()->GetDisplayValue(nullptr).ToAnsi(), "");

  auto action = minimize.Query<TAltMinimizeAction>();
  EXPECT_EQ(action->GetDisplayValue(action.get()).ToAnsi(), "%AMA_Toggle%");
  EXPECT_EQ(Text(*minimize, "DisplayValue2"), "%AMA_Icon%, %AMA_OnTop%");
  EXPECT_FALSE(minimize->IsParamPersistable("DisplayValue2"));
}
#endif

}  // namespace
}  // namespace cadrelle
