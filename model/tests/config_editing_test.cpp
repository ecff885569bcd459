// What the configuration program's build adds: the last enabled criterion stays on, and
// model objects follow params of other elements through their action.
#include <gtest/gtest.h>

#include "model/rules/model_consts.h"
#include "model/tests/model_test_support.h"

#if defined(CADRELLE_MODEL_CONFIG)

namespace cadrelle {
namespace {

class ConfigEditing : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureModelClasses(); }
};

TEST_F(ConfigEditing, TheLastEnabledCriterionOfAConditionStaysOn) {
  auto rule = testing::MakeRule("r", {.windowClass = "Notepad", .fileName = "\\NOTEPAD.EXE"});
  auto tree = testing::MakeRulesTree({rule}, true);
  auto cls = testing::CriterionOf(*rule, kClassCriterionType);
  auto file = testing::CriterionOf(*rule, kFileCriterionType);
  file->SetEnabled(false);  // one of two: works
  EXPECT_FALSE(file->IsEnabled());
  cls->SetEnabled(false);  // the last one: stays on
  EXPECT_TRUE(cls->IsEnabled());
  file->SetEnabled(true);
  cls->SetEnabled(false);
  EXPECT_FALSE(cls->IsEnabled());

  // Detached criteria are not checked.
  auto loose = testing::MakeCondition("c", {.windowClass = "A"});
  auto looseClass = testing::CriterionOf(*loose, kClassCriterionType);
  looseClass->SetEnabled(false);
  EXPECT_FALSE(looseClass->IsEnabled());
}

// An action that remembers the commands it was asked to run.
class TRecordingAction : public TUIElement {
 public:
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override {
    if (!command) return;
    names.push_back(command->GetName());
    params.push_back(command->GetParamDef("ParamName", Value()).ToAnsi() + "=" +
                     command->GetParamDef("NewValue", Value()).ToAnsi() + " was " +
                     command->GetParamDef("OldValue", Value()).ToAnsi());
    senders.push_back(sender);
  }
  std::vector<std::string> names, params;
  std::vector<IUIElement*> senders;
};

TEST_F(ConfigEditing, SubscribersPassChangesToTheirAction) {
  auto rule = testing::MakeRule("r", {.windowClass = "A"});
  auto actions = rule->AddNewChild("object", "actions").Query<TBOMObject>();
  auto action = TAbstractObject::Create<TRecordingAction>();
  action->SetName("Act");
  actions->AddContentItem(action);
  auto subscriber = rule->FindByPath("conditions/DefaultCondition").Query<TCondition>();
  subscriber->AddParam("action_name", Value(std::string("Act")), kParamPersistable);
  auto tree = testing::MakeRulesTree({rule}, true);

  auto source = TAbstractObject::Create<TUIElement>();
  source->AddParam("Color", Value(std::string("red")), kParamPersistable);
  source->Attach(nullptr);
  subscriber->Subscribe(source.get(), "Color");
  ASSERT_EQ(action->names.size(), 1u);  // the initial notification
  source->SetParam("Color", Value(std::string("blue")));
  source->SetParam("Other", Value(std::string("x")));  // not followed
  ASSERT_EQ(action->names.size(), 2u);
  EXPECT_EQ(action->names[1], "OnSubscribedParamChanged");
  EXPECT_EQ(action->params[1], "Color=blue was red");
  EXPECT_EQ(action->senders[1], static_cast<IUIElement*>(subscriber.get()));

  // Detaching ends the subscription.
  rule->Detach();
  EXPECT_EQ(subscriber->SubscriptionCount(), 0u);
  source->SetParam("Color", Value(std::string("green")));
  EXPECT_EQ(action->names.size(), 2u);

  // Without action_name nothing runs.
  auto plain = testing::MakeCondition("p", {.windowClass = "A"});
  plain->Subscribe(source.get(), "Color");
  source->SetParam("Color", Value(std::string("black")));
  EXPECT_EQ(action->names.size(), 2u);
}

}  // namespace
}  // namespace cadrelle

#endif
