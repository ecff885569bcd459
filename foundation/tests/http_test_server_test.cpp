#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "foundation/tests/test_support.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/http_test_server.h"

namespace cadrelle {
namespace {

// The server of the network tests ends while a program that a test started after it still runs
// (the center under test, making no more requests): a listener the child inherited kept the
// server's accept waiting for the child's end.
TEST(HttpTestServer, EndsWhileAProgramStartedAfterItRuns) {
  auto server = std::make_unique<testing::HttpTestServer>([](const testing::HttpRequest&) {
    return testing::HttpReply{200, "OK", "ok"};
  });
  ASSERT_TRUE(server->Listening());
  const std::wstring ready = test::UniqueName(L"cadrelle-ready");
  const std::wstring release = test::UniqueName(L"cadrelle-release");
  auto readyEvent = test::NewEvent(ready);
  auto releaseEvent = test::NewEvent(release);
  // A child as the tests start their programs: it inherits what is inheritable.
  testing::ChildProcess child;
  ASSERT_TRUE(child.Start(testing::ProgramFolder() + L"foundation_helper.exe",
                          L"hold " + test::Quote(L"C:\\" + test::UniqueName(L"held") + L".ini") + L" " + ready + L" " +
                              release));
  ASSERT_EQ(::WaitForSingleObject(readyEvent.get(), 20000), WAIT_OBJECT_0);

  win::Handle ended(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread ending([&] {
    server.reset();
    ::SetEvent(ended.get());
  });
  // Ending takes milliseconds; while the child holds the listener it never ends on its own.
  EXPECT_EQ(::WaitForSingleObject(ended.get(), 20000), WAIT_OBJECT_0) << "the server waited for the child";
  ::SetEvent(releaseEvent.get());
  EXPECT_EQ(child.WaitExit(20000), 0u);
  ending.join();
}

}  // namespace
}  // namespace cadrelle
