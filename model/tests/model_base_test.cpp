// The model bases, the event-log line of model edits and the registration of type names.
#include <gtest/gtest.h>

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
