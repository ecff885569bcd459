// The built-in rule documents in both builds of the model: the templates a new rule is made
// from, the default rule with its exclusions, and the system exclusions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/templates/template_library.h"
#include "model/rules/actions.h"
#include "model/rules/agent_action.h"
#include "model/rules/agents.h"
#include "model/rules/conditions.h"
#include "model/rules/default_rule.h"
#include "model/rules/kind_names.h"
#include "model/rules/model_consts.h"
#include "model/rules/rule_root.h"
#include "model/rules/triggers.h"
#include "model/tests/rule_tree_support.h"

namespace cadrelle {
namespace {

using testing::EnsureRuleKinds;
using testing::Text;

std::vector<std::string> Names(IBOMObject* list) {
  std::vector<std::string> names;
  RefPtr<IBOMCollection> content = list ? list->GetContent() : nullptr;
  for (int i = 0; content && i < content->Count(); ++i)
    names.push_back(content->GetItemI(i)->GetName() + ":" + content->GetItemI(i)->GetTypeName());
  return names;
}

TEST(BuiltInRuleDocuments, NewRuleHasTheTemplatesConditionActionsTriggersAndAgents) {
  testing::TemplateScope templates;
  // A new rule takes its structure from the template.
  RefPtr<IBOMObject> rule = CreateBOMObject(kWindowRuleType, "Notepad");

  EXPECT_EQ(Names(rule->FindByPath("conditions").get()),
            (std::vector<std::string>{"DefaultCondition:condition"}));
  EXPECT_EQ(Names(rule->FindByPath(kRuleCriterionsPath).get()),
            (std::vector<std::string>{"WINDOWCLASSNAMECRITERION:WINDOWCLASSNAMECRITERION",
                                      "WINDOWFILENAMECRITERION:WINDOWFILENAMECRITERION",
                                      "WINDOWCAPTIONCRITERION:WINDOWCAPTIONCRITERION"}));
  EXPECT_EQ(Names(rule->FindByPath("actions").get()),
            (std::vector<std::string>{"AltMinimize:ALTMINIMIZEACTION",
                                      "RemoveFromTaskbar:REMOVEFROMTASKBARACTION",
                                      "RuleSettings:RULESETTINGSACTION", "RunMode:RUNMODEACTION",
                                      "SendMinimizeMessage:SENDMINIMIZEMESSAGEACTION"}));
  EXPECT_EQ(Names(rule->FindByPath("triggers").get()),
            (std::vector<std::string>{
                "CaptionButtons:CAPTIONBUTTONTRIGGER", "WindowMenu:WINDOWMENUTRIGGER",
                "MinimizeMessage:SCMINIMIZEMESSAGETRIGGER", "CreateMessage:WMCREATEMESSAGETRIGGER",
                "InActivateWindowMessage:WMINACTIVATEWINDOWMESSAGETRIGGER",
                "HotKeys:HOTKEYSTRIGGER", "NCHitTestMessage:WMNCHITTESTMESSAGETRIGGER"}));

  // The objects are the system's own classes with the template's values.
  auto minimize = rule->FindByPath("actions/AltMinimize").Query<TAltMinimizeAction>();
  ASSERT_TRUE(minimize);
  EXPECT_EQ(Text(*minimize, "new_window_icon"), "\\icon={\\type=icoresource\\value=EmptyIcon}");
  EXPECT_EQ(Text(*minimize, "keep_icon_on_top"), "-1");
  auto buttons = rule->FindByPath("triggers/CaptionButtons/agents");
  ASSERT_TRUE(buttons.Query<TCaptionButtonAgents>());
  EXPECT_EQ(Names(buttons.get()), (std::vector<std::string>{"AltMinimize:CAPTIONBUTTONAGENT",
                                                            "RuleSettings:CAPTIONBUTTONAGENT"}));
  auto settings = buttons->FindByPath("RuleSettings");
  EXPECT_EQ(Text(*settings, "action_kind"), "concrete");
  EXPECT_EQ(Text(*settings, "operation_name"), "MODIFYRULE");
  EXPECT_EQ(Text(*settings, "item_index"), "1");
  EXPECT_EQ(Text(*rule->FindByPath("triggers/CaptionButtons"), "skin"), "Office2007_Blue");
  auto runMode = rule->FindByPath("triggers/CreateMessage/agents/RunMode");
  EXPECT_EQ(Text(*runMode, "lag_interval"), "101");
  EXPECT_FALSE(runMode.Query<IEnabledItem>()->IsEnabled());
  auto hotKey = rule->FindByPath("triggers/HotKeys/agents/AltMinimize");
  EXPECT_EQ(Text(*hotKey, "params_to_override"), "\\overridable_context=-1");
  // Off and without a key of its own: the options' item gives the key until the rule's window
  // sets one; its action is named so that it can run with a key of its own.
  EXPECT_FALSE(hotKey->GetParamDef("Enabled", Value(true)).ToBool());
  EXPECT_EQ(Text(*hotKey, "hotkey"), "0");
  EXPECT_EQ(Text(*hotKey, "action_name"), "AltMinimize");
  EXPECT_EQ(Names(rule->FindByPath("triggers/NCHitTestMessage/agents").get()).size(), 7u);

  // Every agent that names an action finds it in its own rule.
  rule.Query<IBOMObjectSlave>()->Attach(nullptr);
  // The center draws the default skin when the rule asks for it.
  EXPECT_EQ(Text(*rule->FindByPath("triggers/CaptionButtons"), "skin"),
            kConfigModel ? "Office2007_Blue" : "");
  for (const char* path :
       {"triggers/CaptionButtons/agents/AltMinimize", "triggers/WindowMenu/agents/AltMinimize",
        "triggers/InActivateWindowMessage/agents/SendMinimizeMessage",
        "triggers/NCHitTestMessage/agents/MinimizeOnCloseButton"}) {
    RefPtr<IBOMObject> agent = rule->FindByPath(path);
    ASSERT_TRUE(agent) << path;
    RefPtr<IBOMObject> action = FindAgentAction(agent.get());
    ASSERT_TRUE(action) << path;
    EXPECT_EQ(action.get(), rule->FindByPath("actions/" + Text(*agent, "action_name")).get())
        << path;
  }
}

TEST(BuiltInRuleDocuments, RuleRootGetsTheDefaultRuleWithTheFactoryExclusions) {
  testing::TemplateScope templates;
  testing::MessageBoxRecorder boxes;
  RefPtr<IBOMObject> app = testing::LoadDocument("<App><BL/></App>");
  auto root = app->FindByPath("BL").Query<TDorvelWindows>();
  ASSERT_TRUE(root);
  ASSERT_TRUE(root->FindByPath("window_rules").Query<TWindowRules>());
  auto rule = root->FindByPath("DefaultWindowRule").Query<TDefaultWindowRule>();
  ASSERT_TRUE(rule);
  auto conditions = rule->FindByPath("conditions");
  ASSERT_TRUE(conditions.Query<TDefaultWindowRuleConditions>());
  EXPECT_EQ(Text(*conditions, "native_element"), "-1");
  EXPECT_EQ(conditions->GetContent()->Count(), 15);
  EXPECT_EQ(Names(rule->FindByPath("actions").get()).size(), 5u);
  EXPECT_EQ(Names(rule->FindByPath("triggers").get()).size(), 7u);

  app.Query<IBOMObjectSlave>()->Attach(nullptr);
  EXPECT_TRUE(conditions->IsAttached());
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST(BuiltInRuleDocuments, DisabledDefaultRuleStillLoadsItsExclusions) {
  testing::TemplateScope templates;
  RefPtr<IBOMObject> app = testing::LoadDocument(R"(<App><BL><window_rule name="DefaultWindowRule"
      type="DEFAULTWINDOWRULE" Enabled="0"><conditions><content><condition name="Mine"/>
      </content></conditions></window_rule></BL></App>)");
  RefPtr<IBOMObject> conditions = app->FindByPath("BL/DefaultWindowRule/conditions");
  ASSERT_TRUE(conditions);
  EXPECT_EQ(conditions->GetContent()->Count(), 16);
  EXPECT_TRUE(conditions->FindByPath("Mine"));
}

// Whether the named exclusion condition matches the window.
bool Excludes(IBOMObject& conditions, std::string_view name, const TWindowInfo& info) {
  RefPtr<ICondition> condition = conditions.FindByPath(name).Query<ICondition>();
  EXPECT_TRUE(condition) << name;
  return condition && condition->IsEnabled() && condition->Matches(info);
}

TWindowInfo Window(std::string file, std::string windowClass, std::string caption) {
  TWindowInfo info;
  info.FileName = std::move(file);
  info.WindowClass = std::move(windowClass);
  info.WindowCaption = std::move(caption);
  return info;
}

TEST(BuiltInRuleDocuments, ExclusionsKeepTheListedWindowsOut) {
  testing::TemplateScope templates;
  RefPtr<IBOMObject> app = testing::LoadDocument(R"(<App><BL>
      <object name="SystemExclusions" type="SYSTEMEXCLUSIONS"
              ownstorage="\file=res:iniresource/SystemExclusions.ini"/></BL></App>)");
  auto factory = app->FindByPath("BL/DefaultWindowRule/conditions");
  auto system = app->FindByPath("BL/SystemExclusions/conditions");
  ASSERT_TRUE(factory && system);
  EXPECT_EQ(system->GetContent()->Count(), 38);
  EXPECT_EQ(system->GetTypeName(), kSystemExclusionsConditionsType);

  struct Case {
    IBOMObject* list;
    const char* condition;
    TWindowInfo window;
    bool excluded;
  } cases[] = {
      {factory.get(), "Windows Shut Down Dialog", Window("C:\\ANY.EXE", "AnyClass", "Shut Down Windows"), true},
      {factory.get(), "Windows Shut Down Dialog", Window("C:\\ANY.EXE", "AnyClass", "Shut Down Windows now"), false},
      {factory.get(), "Popup Menu", Window("C:\\NOTEPAD.EXE", "#32768", "x"), true},
      {factory.get(), "Autodesk 3ds Max Material Editor Window", Window("C:\\MAX\\3DSMAX.EXE", "#32770", "Material Editor - 1"), true},
      {factory.get(), "Autodesk 3ds Max Material Editor Window", Window("C:\\NOTEPAD.EXE", "#32770", "Material Editor"), false},
      // The file criterion stays enabled with an empty text: it counts as absent in both
      // builds, so the condition excludes every unnamed window.
      {factory.get(), "All unnamed windows (empty caption)", Window("C:\\ANY.EXE", "AnyClass", ""), true},
      {factory.get(), "All unnamed windows (empty caption)", Window("C:\\ANY.EXE", "AnyClass", "Named"), false},
      // The caption criterion of the alert stays disabled: class and file decide.
      {system.get(), "System Exclusion - Microsoft Outlook Desktop Alert", Window("C:\\OFFICE\\OUTLOOK.EXE", "NUIDialog", "Something else"), true},
      {system.get(), "System Exclusion - Microsoft Outlook Desktop Alert", Window("C:\\OTHER.EXE", "NUIDialog", "Desktop Alert"), false},
      {system.get(), "System Exclusion - Stardock ObjectDock", Window("C:\\STARDOCK\\OBJECTDOCK.EXE", "Any", "Dock"), true},
      {system.get(), "System Exclusion - Quattro Pro X3 Menu", Window("C:\\QP\\QPW.EXE", "Afx:20000000:20808:99:1:0", "m"), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Excludes(*c.list, c.condition, c.window), c.excluded)
        << c.condition << " / " << c.window.WindowCaption;
}

}  // namespace
}  // namespace cadrelle
