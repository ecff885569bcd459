// Agents: what they do with their action, their stored parameters and clones, lags, the
// guard between parameters and fields, special agents, and combined agents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hookengine/framework/item_registry.h"
#include "hookengine/tests/extender_fixture.h"
#include "hookengine/tests/test_parts.h"

namespace cadrelle::hook {
namespace {

using test::TestExtender;

RefPtr<IAgent> MakeAgent(const std::string& params) {
  test::RegisterTestParts();
  return CreateObjectOfClassAs<IAgent>(params, "TESTAGENT");
}

std::string Text(const Value& value) { return value.IsEmpty() ? std::string("<none>") : value.ToAnsi(); }

TEST(Agents, ActionKindFollowsItsParameter) {
  struct Case {
    const char* params;
    TActionKind kind;
  };
  const Case cases[] = {{"action_kind=Concrete", TActionKind::ak_ConcreteOperation},
                        {"action_kind=SHOW_UI", TActionKind::ak_ShowUI},
                        {"action_kind=next", TActionKind::ak_NextOperation},
                        {"action_kind=other", TActionKind::ak_NextOperation},
                        {"name=A", TActionKind::ak_NextOperation}};
  for (const auto& c : cases) EXPECT_EQ(MakeAgent(c.params)->GetActionKind(), c.kind) << c.params;
}

TEST(Agents, LagIsTheIntervalOnlyWhenEnabledAndMinusOneAlways) {
  struct Case {
    const char* params;
    int lag;
  };
  const Case cases[] = {{"lag_enabled=False\\lag_interval=500", 0}, {"lag_enabled=True\\lag_interval=500", 500},
                        {"lag_enabled=1\\lag_interval=300", 300},   {"lag_enabled=False\\lag_interval=-1", -1},
                        {"lag_enabled=True\\lag_interval=-1", -1},  {"lag_interval=x\\lag_enabled=True", 0},
                        {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(MakeAgent(c.params)->GetLagInterval(), c.lag) << c.params;
}

TEST(Agents, StoredParametersLeaveOutTheFieldsAndDecodeTheCaption) {
  RefPtr<IAgent> agent =
      MakeAgent("name=A\\action_name=X\\transient=1\\caption=414243\\operation_name=O\\lag_interval=5");
  EXPECT_EQ(agent->GetName(), "A");
  EXPECT_EQ(agent->GetActionName(), "X");
  EXPECT_EQ(agent->GetOperationName(), "O");
  EXPECT_EQ(Text(agent->GetParamValue("Caption", Value())), "ABC");  // names ignore case here
  EXPECT_EQ(Text(agent->GetParamValue("transient", Value())), "1");
  EXPECT_EQ(Text(agent->GetParamValue("action_name", Value())), "<none>");
  EXPECT_EQ(Text(agent->GetParamValue("absent", Value("d"))), "d");
  EXPECT_EQ(MakeAgent("name=A\\action_name=X\\transient=1")->GetParamString(), "\\name=A\\transient=1");

  // Set at run time, a field follows and the pair is stored; a caption set so stays as given.
  agent->SetParamValue("action_name", Value("B"));
  agent->SetParamValue("Caption", Value("XYZ"));
  EXPECT_EQ(agent->GetActionName(), "B");
  EXPECT_EQ(agent->GetParamString(), "\\name=A\\transient=1\\caption=58595A\\action_name=B");
}

TEST(Agents, AClonePutsItsModificationsAfterTheStoredParameters) {
  RefPtr<IAgent> agent = MakeAgent("name=A\\action_name=X\\transient=1");
  RefPtr<IAgent> clone = agent->CloneModified("\\transient=0");
  ASSERT_TRUE(clone);
  EXPECT_NE(clone, agent);
  EXPECT_EQ(clone->GetName(), "A");
  EXPECT_EQ(Text(clone->GetParamValue("transient", Value())), "0");
  EXPECT_EQ(clone->GetActionName(), "");  // fields are not stored, so not carried over
  EXPECT_FALSE(clone->GetOwner());
  EXPECT_TRUE(clone.Query<test::TestAgent>());
  EXPECT_TRUE(CreateObjectOfClassAs<IAgent>("name=A", "TESTOTHERAGENT")->CloneModified("").Query<test::TestOtherAgent>());
}

// The stored values come back unchanged in a clone: the caption is decoded once, and values
// holding "\", "=" or braces keep their pairs apart.
TEST(Agents, ACloneKeepsCaptionsAndValuesThatTheDescriptorWouldCut) {
  RefPtr<IAgent> agent = MakeAgent("name=A\\Caption=615C623D63\\path={C:\\dir\\x=1}\\nested={{a}{b}}\\edge={ x }");
  agent->SetParamValue("open", Value("a{b"));  // braces that cannot balance: no text carries it
  EXPECT_EQ(Text(agent->GetParamValue("Caption", Value())), "a\\b=c");
  RefPtr<IAgent> clone = agent->CloneModified("\\more=1");
  ASSERT_TRUE(clone);
  struct Case {
    const char* name;
    const char* value;
  };
  const Case cases[] = {{"Caption", "a\\b=c"}, {"path", "C:\\dir\\x=1"}, {"nested", "{a}{b}"},
                        {"edge", " x "},       {"more", "1"},            {"open", "<none>"}};
  for (const auto& c : cases) EXPECT_EQ(Text(clone->GetParamValue(c.name, Value())), c.value) << c.name;
  EXPECT_EQ(clone->GetParamString(), "\\name=A\\Caption=615C623D63\\path={C:\\dir\\x=1}\\nested={{a}{b}}"
                                     "\\edge={ x }\\more=1");
}

class AgentsInATrigger : public test::ExtenderTest {
 protected:
  RefPtr<IAgent> Agent(const char* name) {
    return extender_->Trigger<ITrigger>("T")->GetAgents()->GetItems(ItemIndex(name));
  }
};

TEST_F(AgentsInATrigger, EachKindDoesItsOwnThingWithTheNamedAction) {
  Build("action=TESTACTION{name=Act\\menu={\\item={\\name=x}}}\\action=TESTACTION{name=Other}"
        "\\trigger=TESTTRIGGER{name=T\\agent={name=Next\\action_name=Act}"
        "\\agent={name=Op\\action_name=Act\\action_kind=concrete\\operation_name=C}"
        "\\agent={name=Ui\\action_name=Act\\action_kind=show_ui}\\agent={name=None\\action_name=Missing}}");
  for (const char* name : {"Next", "Op", "Ui", "None"}) Agent(name)->Execute();
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"run Next", "run Op", "apply Act.C", "update Next",
                                                      "update Op", "update Ui", "run Ui", "menu Act", "run None"}));
  // The action named at run time is the one the next execution uses.
  journal_.calls.clear();
  Agent("Op")->SetParamValue("action_name", Value("Other"));
  Agent("Op")->Execute();
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"run Op", "apply Other.C"}));
  EXPECT_NE(Agent("Op")->GetParamString().find("\\action_name=Other"), std::string::npos);
}

TEST_F(AgentsInATrigger, ABoundAgentWithAnIdIsASpecialAgentUntilUnbound) {
  Build("action=TESTACTION{name=Act}\\trigger=TESTTRIGGER{name=T\\agent={name=S\\action_name=Act\\agent_id=7}"
        "\\agent={name=P\\action_name=Act}}");
  EXPECT_EQ(extender_->GetSpecialAgent(7), Agent("S"));
  EXPECT_FALSE(extender_->GetSpecialAgent(0));
  Agent("S")->Unbind();
  Agent("S")->Unbind();  // harmless the second time
  EXPECT_FALSE(extender_->GetSpecialAgent(7));
  // Unbound, it no longer observes its action.
  extender_->Action<IAction>("Act")->SetEnabled(false);
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"update P"}));
}

// Sub-agents are made with the owning trigger's default agent type unless their text names
// one, follow the combined agent through its life cycle and run after its own step.
TEST_F(AgentsInATrigger, ACombinedAgentRunsItsSubAgents) {
  Build("action=TESTACTION{name=Act}\\trigger=TESTTRIGGER{name=T\\agent={name=Combo\\action_name=Act"
        "\\action_kind=concrete\\operation_name=A\\combo_agent={"
        "\\agent={name=S1\\action_name=Act\\action_kind=concrete\\operation_name=B}"
        "\\agent={type=TESTOTHERAGENT\\name=S2\\action_name=Act\\action_kind=concrete\\operation_name=C}"
        "\\agent={type=NOSUCHTYPE\\name=S3}\\agent={name=S1}\\other=1}}}");
  RefPtr<IAgents> subagents = Agent("Combo")->GetSubagents();
  ASSERT_TRUE(subagents);
  ASSERT_EQ(subagents->Count(), 2);
  EXPECT_TRUE(subagents->GetItems(0).Query<test::TestAgent>());
  EXPECT_TRUE(subagents->GetItems(1).Query<test::TestOtherAgent>());
  EXPECT_TRUE(subagents->GetItems(0)->IsAttached());
  EXPECT_EQ(subagents->GetItems(1)->GetOwner(), RefPtr<IItem>(extender_->Trigger<ITrigger>("T")));

  extender_->Trigger<ITrigger>("T")->ExecuteActions();
  EXPECT_EQ(journal_.calls,
            (std::vector<std::string>{"run Combo", "apply Act.A", "update Combo", "update S1", "update S2", "run S1",
                                      "apply Act.B", "update Combo", "update S1", "update S2", "run S2",
                                      "apply Act.C", "update Combo", "update S1", "update S2"}));

  // A new combination at run time replaces the old sub-agents: they leave their action, and
  // the new one comes up to the stage of the combined agent.
  RefPtr<IAgent> combo = Agent("Combo");
  combo->SetParamValue("combo_agent", Value("\\agent={name=S4\\action_name=Act}"));
  ASSERT_EQ(subagents->Count(), 1);
  RefPtr<IAgent> s4 = subagents->GetItems(0);
  EXPECT_TRUE(s4->IsAttached());
  journal_.calls.clear();
  extender_->Action<IAction>("Act")->SetEnabled(false);
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"update Combo", "update S4"}));
}

}  // namespace
}  // namespace cadrelle::hook
