// Actions: executing and selecting operations, transient and overriding contexts, hover
// previews, the kept window rectangle, the enabled state, localized texts, and the service
// command of message-handling actions.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hookengine/framework/item_registry.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/tests/extender_fixture.h"
#include "hookengine/tests/test_parts.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"

namespace cadrelle::hook {
namespace {

using test::TestAction;
using test::TestExtender;

class Actions : public test::ExtenderTest {
 protected:
  RefPtr<IAction> Action(const char* name = "Act") { return extender_->Action<IAction>(name); }
  RefPtr<IAgent> Agent(const char* trigger, const char* agent) {
    return extender_->Trigger<ITrigger>(trigger)->GetAgents()->GetItems(ItemIndex(agent));
  }
  static std::string Name(const RefPtr<IOperation>& operation) {
    return operation ? operation->GetName() : std::string("nil");
  }
};

TEST_F(Actions, ExecutingAnOperationMakesTheOneAfterItNextAndTheAgentItsContext) {
  Build("action=TESTACTION{name=Act}\\trigger=TESTTRIGGER{name=T\\agent={name=G\\action_name=Act}}");
  RefPtr<IAction> action = Action();
  RefPtr<IAgent> agent = Agent("T", "G");
  EXPECT_EQ(Name(action->GetCurrentOperation()), "nil");
  // Without a current operation there is no next one: stepping does nothing and succeeds.
  EXPECT_TRUE(action->ExecuteNextOperation(agent));
  EXPECT_TRUE(journal_.calls.empty());

  struct Step {
    const char* execute;
    const char* current;
    const char* next;
  };
  for (const Step& step : {Step{"B", "B", "C"}, Step{"C", "C", "A"}, Step{"a", "A", "B"}}) {
    journal_.calls.clear();
    EXPECT_TRUE(action->ExecuteOperation(step.execute, agent));
    EXPECT_EQ(Name(action->GetCurrentOperation()), step.current) << step.execute;
    EXPECT_EQ(Name(action->GetNextOperation()), step.next) << step.execute;
    EXPECT_EQ(action->GetLastAppliedOperationName(), step.execute);
    EXPECT_EQ(journal_.calls, (std::vector<std::string>{std::string("apply Act.") + step.execute, "update G"}));
  }
  EXPECT_EQ(action->GetCurrentOperation()->GetLastContext(), agent);
  journal_.calls.clear();
  EXPECT_TRUE(action->ExecuteNextOperation(agent));
  EXPECT_EQ(journal_.calls.front(), "apply Act.B");

  // A name the action lacks still reaches the work; nothing is selected afterwards.
  journal_.calls.clear();
  EXPECT_TRUE(action->ExecuteOperation("OTHER", agent));
  EXPECT_EQ(journal_.calls.front(), "apply Act.OTHER");
  EXPECT_EQ(Name(action->GetCurrentOperation()), "B");
}

TEST_F(Actions, ATransientOrFailedExecutionLeavesTheSelectionAlone) {
  Build("action=TESTACTION{name=Act\\fail=C}"
        "\\trigger=TESTTRIGGER{name=T\\agent={name=G\\action_name=Act}\\agent={name=Tr\\action_name=Act\\transient=1}}");
  RefPtr<IAction> action = Action();
  ASSERT_TRUE(action->ExecuteOperation("A", Agent("T", "G")));
  RefPtr<IOperation> b = action->GetOperations()->GetItems(ItemIndex("B"));

  journal_.calls.clear();
  EXPECT_TRUE(action->ExecuteOperation("B", Agent("T", "Tr")));
  EXPECT_EQ(Name(action->GetCurrentOperation()), "A");
  EXPECT_EQ(Name(action->GetNextOperation()), "B");
  EXPECT_FALSE(b->GetLastContext());
  EXPECT_EQ(action->GetLastAppliedOperationName(), "B");
  // The observers still hear of it.
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"apply Act.B", "update G", "update Tr"}));

  journal_.calls.clear();
  EXPECT_FALSE(action->ExecuteOperation("C", Agent("T", "G")));
  EXPECT_EQ(Name(action->GetCurrentOperation()), "A");
  EXPECT_EQ(action->GetLastAppliedOperationName(), "C");
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"apply Act.C"}));
}

TEST_F(Actions, TheRememberedContextStandsInForAnOverridableOrMissingAgent) {
  Build("action=TESTACTION{name=Act}"
        "\\trigger=TESTTRIGGER{name=T\\agent={name=G\\action_name=Act}\\agent={name=O\\overridable_context=1}"
        "\\agent={name=P}}");
  RefPtr<IAction> action = Action();
  RefPtr<IOperation> a = action->GetOperations()->GetItems(ItemIndex("A"));
  EXPECT_EQ(GetOperationContext(Agent("T", "O"), a), Agent("T", "O"));  // nothing remembered yet
  EXPECT_EQ(GetOperationContext(nullptr, a), nullptr);
  ASSERT_TRUE(action->ExecuteOperation("A", Agent("T", "G")));
  struct Case {
    RefPtr<IAgent> agent;
    RefPtr<IOperation> operation;
    RefPtr<IAgent> expected;
  };
  const Case cases[] = {{Agent("T", "O"), a, Agent("T", "G")},
                        {nullptr, a, Agent("T", "G")},
                        {Agent("T", "P"), a, Agent("T", "P")},
                        {Agent("T", "O"), nullptr, Agent("T", "O")}};
  for (const auto& c : cases) EXPECT_EQ(GetOperationContext(c.agent, c.operation), c.expected);
  // An execution through an overridable agent becomes the remembered agent's.
  ASSERT_TRUE(action->ExecuteOperation("A", Agent("T", "O")));
  EXPECT_EQ(a->GetLastContext(), Agent("T", "G"));
}

TEST_F(Actions, AHoverPreviewIsAppliedOnceAndEndsWithTheLastExecution) {
  Build("action=TESTACTION{name=Act}\\trigger=TESTTRIGGER{name=T\\agent={name=G\\action_name=Act}}");
  RefPtr<IAction> action = Action();
  RefPtr<IAgent> agent = Agent("T", "G");
  EXPECT_FALSE(action->RemoveHoverEffect(agent));  // no preview: nothing happens
  EXPECT_TRUE(journal_.calls.empty());
  ASSERT_TRUE(action->ExecuteOperation("A", agent));

  journal_.calls.clear();
  EXPECT_TRUE(action->ApplyHoverEffect("B", agent));
  EXPECT_EQ(action->GetHoverOperationName(), "B");
  EXPECT_EQ(action->GetLastAppliedOperationName(), "A");
  // A click during the preview executes B without applying it a second time.
  EXPECT_TRUE(action->ExecuteOperation("B", agent));
  EXPECT_EQ(Name(action->GetCurrentOperation()), "B");
  // Ending the preview applies what was executed last.
  EXPECT_TRUE(action->RemoveHoverEffect(agent));
  EXPECT_EQ(action->GetHoverOperationName(), "");
  EXPECT_FALSE(action->RemoveHoverEffect(agent));
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"apply Act.B", "update G", "update G", "apply Act.B",
                                                      "update G", "update G"}));
}

TEST_F(Actions, TheKeptRectangleComesBackAsTheFlagsSay) {
  Build("action=TESTACTION{name=Act}");
  RefPtr<TestAction> action = extender_->Action<TestAction>("Act");
  const HWND window = extender_->GetWnd();
  const RECT kept{100, 100, 400, 300};
  const RECT moved{50, 60, 250, 210};
  struct Case {
    bool position, size;
    RECT expected;
  };
  const Case cases[] = {{false, true, {50, 60, 350, 260}},
                        {true, false, {100, 100, 300, 250}},
                        {true, true, kept},
                        {false, false, moved}};
  auto rectOf = [&] {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
  };
  auto place = [&](const RECT& r) {
    ::SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  };
  EXPECT_FALSE(action->RestorePos(true, true));
  for (const auto& c : cases) {
    place(kept);
    action->StorePos();
    place(moved);
    EXPECT_TRUE(action->RestorePos(c.position, c.size));
    const RECT r = rectOf();
    EXPECT_TRUE(::EqualRect(&r, &c.expected))
        << c.position << c.size << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_FALSE(action->RestorePos(true, true));  // forgotten in every case
  }
}

TEST_F(Actions, OnlyAnAttachedEnabledActionRunsUnlessTheAgentIgnoresIt) {
  Build("action=TESTACTION{name=Act}"
        "\\trigger=TESTTRIGGER{name=T\\agent={name=G\\action_name=Act}\\agent={name=I\\ignore_enabled_state=1}}");
  RefPtr<IAction> action = Action();
  EXPECT_TRUE(action->IsEnabled());
  action->SetEnabled(false);
  action->SetEnabled(false);  // no change, no notice
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"update G"}));
  journal_.calls.clear();
  EXPECT_FALSE(action->ExecuteOperation("A", Agent("T", "G")));
  EXPECT_TRUE(journal_.calls.empty());
  EXPECT_EQ(action->GetLastAppliedOperationName(), "");
  EXPECT_TRUE(action->ExecuteOperation("A", Agent("T", "I")));
  action->SetEnabled(true);
  action->DetachWindow();
  EXPECT_FALSE(action->IsEnabled());
  EXPECT_FALSE(action->ExecuteOperation("B", Agent("T", "G")));
}

TEST_F(Actions, LocalizedTextsReplaceTheOperationCaptions) {
  const std::string packed = PackValues({"b_caption", "Zweite", "Title", "Fenster", "Z_Caption", "unused"});
  Build("action=TESTACTION{name=Act\\localized_params=" + AnsiBytesToHex(packed) + "}");
  RefPtr<IAction> action = Action();
  EXPECT_EQ(action->GetOperations()->GetItems(ItemIndex("B"))->GetCaption(), "Zweite");
  EXPECT_EQ(action->GetOperations()->GetItems(ItemIndex("A"))->GetCaption(), "Caption A");
  auto* base = dynamic_cast<TEAAction*>(action.get());
  EXPECT_EQ(base->GetLocalizedParam("TITLE", "-"), "Fenster");
  EXPECT_EQ(base->GetLocalizedParam("Missing", "-"), "-");
}

TEST_F(Actions, AMessageHandlingActionAnswersTheServiceCommandOfItsClassOnly) {
  Build("action=TESTHANDLERACTION{name=H}\\action=TESTACTION{name=Act}"
        "\\trigger=TESTTRIGGER{name=T\\agent={name=G\\action_name=H}}");
  auto action = extender_->Action<TMessageHandlerAction>("H");
  EXPECT_EQ(extender_->HandlerCount(), 2);  // the action and the trigger
  TMessage own{Messages().ServiceMessage, service::ActionRunsOperation, action->ClassIdentity(), 0};
  TMessage other{Messages().ServiceMessage, service::ActionRunsOperation, 0, 0};
  TMessage plain{WM_NULL, service::ActionRunsOperation, action->ClassIdentity(), 0};
  EXPECT_TRUE(extender_->SendToHandlers(own));
  EXPECT_FALSE(extender_->SendToHandlers(other));
  EXPECT_FALSE(extender_->SendToHandlers(plain));
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"update G"}));
  action->DetachWindow();
  EXPECT_EQ(extender_->HandlerCount(), 1);
}

}  // namespace
}  // namespace cadrelle::hook
