// The event-log lines of actions, as the stand-in center's EventLogger receives them from this
// process's messenger client: which executions are logged under each policy, and how the
// context is named.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "hookengine/framework/item_registry.h"
#include "hookengine/messenger/event_log_client.h"
#include "hookengine/messenger/messenger_client.h"
#include "hookengine/tests/helpers/logging_client.h"
#include "hookengine/tests/test_parts.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

using testing::ChildProcess;
using testing::ProgramFolder;

TEST(ActionLog, ExecutionsReachTheCentersEventLoggerAsThePolicySays) {
  test::RegisterTestParts();
  ChildProcess center;
  ASSERT_TRUE(center.Start(ProgramFolder() + L"messenger_test_host.exe") && center.WaitFor("ready "));
  ASSERT_TRUE(center.Ask("accept", "accepting"));
  testing::LoggingClient client;
  ASSERT_TRUE(client.WaitRegistered()) << center.Transcript();

  RefPtr<test::TestExtender> extender = CreateObjectOfClassAs<test::TestExtender>(
      "window_rule_name=Rule1\\action=TESTACTION{name=Act\\fail=C}"
      "\\action=TESTACTION{name=Any\\policy=anyway\\fail=C}\\action=TESTACTION{name=Skip\\policy=skip}"
      "\\trigger=TESTTRIGGER{name=T\\agent={name=G\\action_name=Act\\transient=0}"
      "\\agent={name=Tr\\transient=1}\\agent={name=E}}",
      "TESTEXTENDER");
  ASSERT_TRUE(extender);
  extender->Build();
  RefPtr<ITrigger> trigger = extender->Trigger<ITrigger>("T");
  auto agent = [&](const char* name) { return trigger->GetAgents()->GetItems(ItemIndex(name)); };
  RefPtr<IAction> act = extender->Action<IAction>("Act");

  EXPECT_TRUE(act->ExecuteOperation("B", agent("G")));
  EXPECT_TRUE(act->ExecuteOperation("A", agent("Tr")));   // transient: logged all the same
  EXPECT_FALSE(act->ExecuteOperation("C", agent("G")));   // failed: not logged by default
  EXPECT_FALSE(extender->Action<IAction>("Any")->ExecuteOperation("C", agent("G")));
  EXPECT_TRUE(extender->Action<IAction>("Skip")->ExecuteOperation("A", agent("G")));
  EXPECT_TRUE(act->ExecuteMenuCommand("B", agent("G"), TMenuKind::mkNormal));
  EXPECT_TRUE(act->ExecuteOperation("A", agent("E")));
  EXPECT_TRUE(act->ExecuteMenuCommand("B", agent("E"), TMenuKind::mkCaptionButton));
  EXPECT_TRUE(act->ExecuteOperation("OTHER", nullptr));  // no context at all; the last line

  const std::string prefix = testing::EventLogPrefix();
  const std::string window =
      "Rule1;" + WideToAnsi(extender->GetWndClassName()) + ";" + testing::LogHandle(extender->GetWnd()) + ";TTestAction;";
  const std::vector<std::string> expected = {
      window + "B;T.G;\\name=G\\transient=0",
      window + "A;T.Tr;\\name=Tr\\transient=1",
      window + "C;T.G;\\name=G\\transient=0",
      window + "B;T.G.WindowMenu;\\name=G\\transient=0",
      window + "A;T.E;\\name=E",
      window + "B;T.E.CaptionButtonContextMenu;\\name=E",
      window + "OTHER;-;-"};
  std::vector<std::string> received;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    auto line = center.WaitFor("notify EventLogger 75 ", 20000);
    ASSERT_TRUE(line) << center.Transcript();
    const auto words = testing::Split(*line);
    ASSERT_GE(words.size(), 4u) << *line;
    EXPECT_EQ(words[3].substr(0, 18), prefix);
    received.push_back(words[3].substr(18));
  }
  EXPECT_EQ(received, expected);
  // The last line came last: nothing else was sent.
  EXPECT_EQ(center.Count("notify EventLogger"), static_cast<int>(expected.size()));

  extender->TearDown();
  center.Ask("close", "closed");
}

}  // namespace
}  // namespace cadrelle::hook
