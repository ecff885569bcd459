// Triggers: agents from rule text, the message chain, lag scheduling on a real window timer,
// and the tear-down of a whole rule's parts.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hookengine/framework/item_registry.h"
#include "hookengine/tests/extender_fixture.h"
#include "hookengine/tests/test_parts.h"
#include "support/tests/helpers/pump.h"

namespace cadrelle::hook {
namespace {

using test::TestExtender;
using test::TestTrigger;

class Triggers : public test::ExtenderTest {
 protected:
  RefPtr<TestTrigger> Trigger(const char* name = "T") { return extender_->Trigger<TestTrigger>(name); }
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(journal_.calls.begin(), journal_.calls.end(), call));
  }
  // Pumps until the call has been noted the given number of times.
  bool WaitFor(const std::string& call, int times = 1) {
    return testing::PumpUntil([&] { return Count(call) >= times; });
  }
};

std::string Lagged(const char* name, int lag) {
  return std::string("\\agent={name=") + name + "\\lag_enabled=1\\lag_interval=" + std::to_string(lag) + "}";
}

TEST_F(Triggers, AgentsComeFromTheirTextsWithTheirTypeOrTheDefault) {
  Build("trigger=TESTTRIGGER{name=T\\agent={name=A}\\agent={type=testotheragent\\name=B}"
        "\\agent={type=NOSUCHTYPE\\name=C}\\agent={name=a}\\agent={x=1}}"
        "\\trigger=TESTTRIGGER{name=R\\refuse=1}");
  RefPtr<IAgents> agents = Trigger()->GetAgents();
  ASSERT_EQ(agents->Count(), 3);
  EXPECT_TRUE(agents->GetItems(0).Query<test::TestAgent>());
  EXPECT_FALSE(agents->GetItems(0).Query<test::TestOtherAgent>());
  EXPECT_TRUE(agents->GetItems(1).Query<test::TestOtherAgent>());
  EXPECT_EQ(agents->GetItems(2)->GetName(), "");
  // The "type" pair stays a parameter of the agent.
  EXPECT_EQ(agents->GetItems(1)->GetParamString(), "\\type=testotheragent\\name=B");
  // Only a trigger that suits the window joins the message chain.
  EXPECT_TRUE(Trigger()->IsAttached());
  EXPECT_FALSE(Trigger("R")->IsAttached());
  EXPECT_EQ(extender_->HandlerCount(), 1);
  Trigger()->DetachWindow();
  EXPECT_EQ(extender_->HandlerCount(), 0);
}

// The timer is the window's own: each tick notes the interval it was armed with, so the
// schedule shows in the journal without measuring time.
TEST_F(Triggers, LaggedAgentsRunWhenTheirDelaysHavePassed) {
  Build("trigger=TESTTRIGGER{name=T" + Lagged("L500", 500) + Lagged("L0", 0) + Lagged("L300", 300) +
        Lagged("M300", 300) + Lagged("Never", -1) + "\\agent={name=Off\\lag_interval=800}}");
  Trigger()->ExecuteActions();
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"run L0", "run Off"}));
  ASSERT_TRUE(WaitFor("run L500"));
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"run L0", "run Off", "tick 300", "run L300", "run M300",
                                                      "tick 200", "run L500"}));
  // Nothing is left waiting: the timer is off.
  EXPECT_FALSE(extender_->AnyTimerEnabled());
}

TEST_F(Triggers, ARunThatMayNotExecuteDropsTheWaitingAgents) {
  Build("trigger=TESTTRIGGER{name=T" + Lagged("L0", 0) + Lagged("L300", 300) + Lagged("L500", 500) + "}");
  Trigger()->canExecute = false;
  Trigger()->ExecuteActions();
  EXPECT_TRUE(journal_.calls.empty());
  Trigger()->canExecute = true;
  Trigger()->ExecuteActions();
  Trigger()->canExecute = false;
  ASSERT_TRUE(WaitFor("tick 300"));
  EXPECT_FALSE(extender_->AnyTimerEnabled());
  // The tick ran nothing and armed nothing further; a new event starts afresh.
  Trigger()->canExecute = true;
  Trigger()->ExecuteActions();
  ASSERT_TRUE(WaitFor("run L500"));
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"run L0", "tick 300", "run L0", "tick 300", "run L300",
                                                      "tick 200", "run L500"}));
}

TEST_F(Triggers, ANewEventRestartsEveryDelay) {
  Build("trigger=TESTTRIGGER{name=T" + Lagged("L0", 0) + Lagged("L300", 300) + Lagged("L500", 500) + "}");
  Trigger()->ExecuteActions();
  ASSERT_TRUE(WaitFor("run L300"));
  Trigger()->ExecuteActions();  // L500 had 200 ms left: it waits 500 again
  ASSERT_TRUE(WaitFor("run L500"));
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"run L0", "tick 300", "run L300", "run L0", "tick 300",
                                                      "run L300", "tick 200", "run L500"}));
}

// Torn down in the documented order, the parts of a rule let go of each other: every action,
// trigger, agent (sub-agents and clones included), operation and publisher goes exactly once.
TEST_F(Triggers, TearDownFreesEveryPartOnce) {
  RefPtr<IPublisher> publisher;
  RefPtr<IOperation> operation;
  {
    Build("action=TESTACTION{name=Act}\\action=TESTHANDLERACTION{name=H}"
          "\\trigger=TESTTRIGGER{name=T\\agent={name=G\\action_name=Act\\agent_id=3}"
          "\\agent={name=Combo\\action_name=H\\combo_agent={\\agent={name=S\\action_name=Act}}}"
          + Lagged("Late", 300) + "}\\trigger=TESTTRIGGER{name=R\\refuse=1\\agent={name=Q\\action_name=Act}}");
    RefPtr<IAction> action = extender_->Action<IAction>("Act");
    publisher = action->GetPublisher();
    operation = action->GetOperations()->GetItems(ItemIndex("A"));
    // Every remembered context and clone that execution leaves behind.
    Trigger()->ExecuteActions();  // arms the lag timer
    action->ExecuteOperation("B", Trigger()->GetAgents()->GetItems(ItemIndex("G")));
    action->ExecuteOperation("C", Trigger()->GetAgents()->GetItems(ItemIndex("G"))->CloneModified("\\name=Clone"));
    action->ApplyHoverEffect("A", nullptr);
    extender_->TearDown();
    extender_.reset();
  }
  for (const char* name : {"extender", "action Act", "action H", "trigger T", "trigger R", "agent G", "agent Combo",
                           "agent S", "agent Late", "agent Q", "agent Clone"})
    EXPECT_EQ(journal_.freed[name], 1) << name;
  // Both actions have operations A, B and C.
  EXPECT_EQ(journal_.freed["operation B"], 2);
  EXPECT_EQ(journal_.freed["operation C"], 2);
  // What the test still holds goes with its reference alone.
  EXPECT_EQ(dynamic_cast<TAbstractObject*>(publisher.get())->RefCount(), 1);
  EXPECT_EQ(dynamic_cast<TAbstractObject*>(operation.get())->RefCount(), 1);
  EXPECT_EQ(journal_.freed["operation A"], 1);
  publisher.reset();
  operation.reset();
  EXPECT_EQ(journal_.freed["operation A"], 2);
}

}  // namespace
}  // namespace cadrelle::hook
