// The default rule: its settings follow into the specific rules that still have the old value,
// and its exclusions must be the built-in ones.
#include <gtest/gtest.h>

#include "model/rules/default_rule.h"
#include "model/rules/kind_names.h"
#include "model/rules/model_consts.h"
#include "model/rules/rule_root.h"
#include "model/tests/rule_tree_support.h"

namespace cadrelle {
namespace {

using testing::EnsureRuleKinds;
using testing::Text;

TEST(DefaultRule, ExclusionsWithoutTheBuiltInMarkAreRefused) {
  testing::TemplateScope templates;
  testing::MessageBoxRecorder boxes;
  // A rules file whose default-rule exclusions replaced the built-in element.
  RefPtr<IBOMObject> app = testing::LoadDocument(R"(<App><BL><window_rule name="DefaultWindowRule"
      type="DEFAULTWINDOWRULE"><conditions type="-remove-"/><conditions
      type="DEFAULTWINDOWRULECONDITIONS"/></window_rule></BL></App>)");
  RefPtr<IBOMObject> conditions = app->FindByPath("BL/DefaultWindowRule/conditions");
  // The center drops the refused default rule from the root (damaged_documents_test.cpp).
  RefPtr<IBOMObjectOwner> defaultRule = app->FindByPath("BL/DefaultWindowRule").Query<IBOMObjectOwner>();
  ASSERT_TRUE(conditions && defaultRule);
  ASSERT_FALSE(conditions->HasParam("native_element"));

  app.Query<IBOMObjectSlave>()->Attach(nullptr);
  EXPECT_FALSE(conditions->IsAttached());
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], kInvalidRulesFileMessage);

  // Once per attach.
  conditions.Query<IBOMObjectSlave>()->Attach(defaultRule.get());
  EXPECT_EQ(boxes.Texts().size(), 2u);
  EXPECT_FALSE(conditions->IsAttached());

  // With the mark it attaches quietly.
  conditions->AddParam("native_element", Value(true), kParamPersistable);
  conditions.Query<IBOMObjectSlave>()->Attach(defaultRule.get());
  EXPECT_TRUE(conditions->IsAttached());
  EXPECT_EQ(boxes.Texts().size(), 2u);
}

#if defined(CADRELLE_MODEL_CONFIG)
TEST(DefaultRule, UnchangedSettingsOfSpecificRulesFollowIt) {
  testing::TemplateScope templates;
  testing::MessageBoxRecorder boxes;
  RefPtr<IBOMObject> app = testing::LoadDocument("<App><BL/></App>");
  RefPtr<IBOMObject> rules = app->FindByPath("BL/window_rules");
  auto addRule = [&](const char* name, const char* trayMode) {
    // The template gives the rule its actions.
    RefPtr<IBOMObject> rule = CreateBOMObject(kWindowRuleType, name);
    RefPtr<IBOMObject> action = rule->FindByPath("actions/AltMinimize");
    action->SetParam("tray_icon_mode", Value(trayMode));
    action->AddParam("scratch", Value("a"), 0);
    testing::AddItem(*rules, rule);
    return action;
  };
  RefPtr<IBOMObject> following = addRule("Following", "toggle");
  RefPtr<IBOMObject> own = addRule("Own", "permanent");
  RefPtr<IBOMObject> missing = CreateBOMObject(kWindowRuleType, "NoActions");
  testing::AddItem(*rules, missing);
  app.Query<IBOMObjectSlave>()->Attach(nullptr);

  RefPtr<IBOMObject> defaults = app->FindByPath("BL/DefaultWindowRule/actions/AltMinimize");
  ASSERT_TRUE(defaults);
  ASSERT_EQ(Text(*defaults, "tray_icon_mode"), "toggle");
  defaults->SetParam("tray_icon_mode", Value("nothing"));
  EXPECT_EQ(Text(*following, "tray_icon_mode"), "nothing");
  EXPECT_EQ(Text(*own, "tray_icon_mode"), "permanent");

  // A param that is not stored is the rule's own business.
  defaults->AddParam("scratch", Value("a"), 0);
  defaults->SetParam("scratch", Value("b"));
  EXPECT_EQ(Text(*following, "scratch"), "a");
  // Exclusions are not rules.
  RefPtr<IUICommand> addRuleCommand = CreateBOMObject("bomuicommand", "AddRule").Query<IUICommand>();
  app->FindByPath("BL/DefaultWindowRule/conditions").Query<IUIElement>()->UpdateCommand(addRuleCommand.get(), nullptr);
  EXPECT_EQ(addRuleCommand->GetHandled(), -1);
  EXPECT_FALSE(addRuleCommand->GetEnabled());
  // So are the default rule's own params.
  app->FindByPath("BL/DefaultWindowRule")->SetParam("description", Value("x"));
  EXPECT_TRUE(boxes.Texts().empty());
}
#endif

}  // namespace
}  // namespace cadrelle
