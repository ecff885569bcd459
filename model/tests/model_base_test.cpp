// The model bases, the event-log line of model edits and the registration of type names.
#include <gtest/gtest.h>

#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "model/rules/agent_action.h"
#include "model/rules/model_consts.h"
#include "model/rules/model_registration.h"
#include "model/tests/model_test_support.h"
#include "support/objects/class_registry.h"

namespace cadrelle {
namespace {

class ModelBase : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureModelClasses(); }
};

TEST_F(ModelBase, EnabledItemsAreOnUnlessSwitchedOff) {
  auto rule = CreateBOMObject(kWindowRuleType, "r").Query<TWindowRule>();
  EXPECT_TRUE(rule->IsParamPersistable("Enabled"));
  EXPECT_TRUE(rule->IsEnabled());
  rule->SetEnabled(false);
  EXPECT_FALSE(rule->IsEnabled());
  EXPECT_EQ(rule->GetParamDef("Enabled", Value()).ToAnsi(), "0");
  rule->DeleteParam("Enabled");
  EXPECT_TRUE(rule->IsEnabled());
  // A new caption criterion starts switched off; the other kinds on.
  EXPECT_FALSE(CreateBOMObject(kCaptionCriterionType)->GetParamDef("Enabled", Value()).ToBool());
  EXPECT_TRUE(CreateBOMObject(kFileCriterionType)->GetParamDef("Enabled", Value()).ToBool());
}

TEST_F(ModelBase, StoredTypeNamesCreateTheirClassesInAnyCase) {
  struct Case {
    const char* type;
    const char* tag;
    const char* name;  // a criterion is named after its kind
  };
  const Case cases[] = {
      {"WINDOWRULES", "window_rules", ""},
      {"windowrule", "window_rule", ""},
      {"Conditions", "conditions", ""},
      {"CONDITION", "condition", ""},
      {"criterions", "criterions", "criterions"},
      {"WindowClassNameCriterion", "criterion", "WINDOWCLASSNAMECRITERION"},
      {"WINDOWCaptionCriterion", "criterion", "WINDOWCAPTIONCRITERION"},
      {"windowfilenamecriterion", "criterion", "WINDOWFILENAMECRITERION"},
  };
  for (const Case& c : cases) {
    RefPtr<IBOMObject> object = CreateBOMObject(c.type);
    ASSERT_NE(object, nullptr) << c.type;
    EXPECT_EQ(object.Query<IBOMPersistObject>()->GetElementTag(), c.tag) << c.type;
    EXPECT_EQ(object->GetName(), c.name) << c.type;
  }
  EXPECT_EQ(CreateBOMObject("ALIGNWINDOWACTION"), nullptr);  // a kind this system lacks
}

TEST_F(ModelBase, RegisteringANameTwiceIsAnError) {
  EXPECT_THROW(RegisterObjectClass(ClassRef<TWindowRule>, "windowrule"), EDuplicateClassName);
  EXPECT_THROW(RegisterRuleModelClasses(), EDuplicateClassName);
}

TEST_F(ModelBase, EventLogLineNamesClassPathEventAndArguments) {
  auto rule = testing::MakeRule("Notepad", {.windowClass = "Notepad"});
  auto tree = testing::MakeRulesTree({rule}, true);
  EXPECT_EQ(FormatModelEvent(*rule, "ParamChanged", {"Enabled", "-1", "0"}),
            "TWindowRule;/BL/window_rules/Notepad;ParamChanged;Enabled;-1;0");
  EXPECT_EQ(FormatModelEvent(*tree.rules, "Saved", {}), "TWindowRules;/BL/window_rules;Saved;-");
}

}  // namespace
}  // namespace cadrelle

namespace cadrelle {
namespace {

TEST_F(ModelBase, AgentsFindTheirActionInTheRuleThenInTheTemplate) {
  auto templates = CreateBOMObject("Templates");
  LoadBOMObjectFromText(templates.get(), R"(<Templates><content>
      <object name="ActionsPredefinedStructure"><content>
        <object name="AltMinimize" origin="template"/><object name="RunMode" origin="template"/>
      </content></object></content></Templates>)");
  auto rule = testing::MakeRule("r", {.windowClass = "X"});
  auto actions = rule->AddNewChild("object", "actions").Query<TBOMObject>();
  auto own = CreateBOMObject("object", "AltMinimize");
  own->AddParam("origin", Value(std::string("rule")), kParamPersistable);
  actions->AddContentItem(own);
  auto tree = testing::MakeRulesTree({rule}, true);  // the owner chain exists once attached
  auto agent = rule->FindByPath("conditions/DefaultCondition");
  auto loose = testing::MakeCondition("loose", {});

  struct Case {
    IBOMObject* agent;
    const char* actionName;  // nullptr: no action_name param
    const char* origin;      // nullptr: no action
  };
  const Case cases[] = {
      {agent.get(), "AltMinimize", "rule"},  {agent.get(), "RunMode", "template"},
      {loose.get(), "AltMinimize", "template"}, {agent.get(), "Missing", nullptr},
      {agent.get(), "-undefined-", nullptr}, {agent.get(), "", nullptr},
      {agent.get(), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    c.agent->DeleteParam("action_name");
    if (c.actionName) c.agent->AddParam("action_name", Value(std::string(c.actionName)), kParamPersistable);
    RefPtr<IBOMObject> action = FindAgentAction(c.agent);
    const std::string origin = action ? action->GetParamDef("origin", Value()).ToAnsi() : "(none)";
    EXPECT_EQ(origin, c.origin ? c.origin : "(none)") << (c.actionName ? c.actionName : "(no name)");
  }
  ReleaseTemplateSet();
}

}  // namespace
}  // namespace cadrelle
