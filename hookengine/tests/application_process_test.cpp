// The application in a hooked program, against a stand-in center: a test build of the library
// (hookprobe.dll) whose recording plug-in reports what reaches it on the program's output.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/display/desktop_monitors.h"
#include "support/display/monitor_table.h"
#include "support/os/product_names.h"
#include "hookengine/tests/helpers/probe_hooks.h"
#include "support/tests/helpers/child_process.h"
#include "support/text/hex_text.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

using testing::ChildProcess;
using testing::ProgramFolder;

using testing::kProbeLibrary;
using testing::ProbeHooks;

// A stand-in center, accepting clients, with its handler window.
struct Center {
  ChildProcess process;
  std::string handler;

  bool Start() {
    if (!process.Start(ProgramFolder() + L"messenger_test_host.exe") || !process.WaitFor("ready ")) return false;
    auto line = process.Ask("handler", "handler ");
    if (!line) return false;
    handler = line->substr(8);
    return process.Ask("accept", "accepting").has_value();
  }
  void SendTo(DWORD pid, const std::string& receiver, int code, const std::string& data) {
    process.Ask("sendto " + std::to_string(pid) + " " + receiver + " " + std::to_string(code) + " " + data,
                "sendto-sent");
  }
};

// The section the center publishes its display table in.
class TableSection {
 public:
  explicit TableSection(const std::string& bytes)
      : handle_(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                     static_cast<DWORD>(bytes.size()), kMonitorDataMappingName)) {
    win::MappedView view(::MapViewOfFile(handle_.get(), FILE_MAP_WRITE, 0, 0, 0));
    if (view) memcpy(view.get(), bytes.data(), bytes.size());
  }

 private:
  win::Handle handle_;
};

TEST(ApplicationInAHookedProgram, PlugInsHearTheCenterFromRegistrationToRestart) {
  Center center;
  ASSERT_TRUE(center.Start()) << center.process.Transcript();

  // This process's first monitor at 150 %, a device that is not attached, and a clone.
  const TDesktopMonitorInfos local = ListDesktopMonitorInfos();
  ASSERT_FALSE(local.empty());
  const RECT logical = local[0].info.rcMonitor;
  const LONG width = logical.right - logical.left;
  const RECT physical{logical.left, logical.top, logical.left + width * 3 / 2,
                      logical.top + (logical.bottom - logical.top) * 3 / 2};
  TableSection table(PackMonitorTable({{local[0].info.szDevice, physical, true, false},
                                       {L"\\\\.\\CADRELLE9", RECT{0, 0, 800, 600}, false, false},
                                       {local[0].info.szDevice, physical, true, true}}));
  const LONG mapped = ::MulDiv((physical.right - physical.left) / 2, width, physical.right - physical.left) +
                      logical.left;
  const std::string picture =
      "devices=3 desktop=1 mapped=" + std::to_string(mapped) + " keep=3 skip=2";

  ProbeHooks hooks;
  ASSERT_TRUE(hooks.Installed());
  ChildProcess target;
  ASSERT_TRUE(target.Start(ProgramFolder() + L"plugintarget.exe", kProbeLibrary));
  const DWORD pid = target.Pid();

  // The messenger client waits suspended until the program's first message passes the hook.
  auto states = target.WaitFor("states ");
  ASSERT_TRUE(states) << target.Transcript();
  EXPECT_EQ(states->substr(0, 9), "states 1 ") << *states;
  EXPECT_EQ(states->find("states 1 1 "), std::string::npos) << *states;
  auto registered = target.WaitFor("plugin command 33 ");
  ASSERT_TRUE(registered) << target.Transcript();
  EXPECT_NE(registered->find(" center=" + center.handler), std::string::npos) << *registered;

  center.SendTo(pid, "plugins/Recorder", 7, "hello");
  EXPECT_TRUE(target.WaitFor("plugin command 7 " + AnsiBytesToHex("hello") + " "));
  center.SendTo(pid, "plugins/recorder/Extender", 8, "x");
  EXPECT_TRUE(target.WaitFor("plugin redirect Extender 8 78"));
  center.SendTo(pid, "plugins/Nobody", 9, "y");
  center.process.Ask("drain", "drained");
  center.SendTo(pid, "plugins/Recorder", 10, "z");
  EXPECT_TRUE(target.WaitFor("plugin command 10 "));
  EXPECT_EQ(target.Count("plugin command 9 "), 0);

  center.SendTo(pid, "-", 82, "-");
  EXPECT_EQ(target.WaitFor("mmc 0 ").value_or(""), "mmc 0 " + picture);
  center.SendTo(pid, "-", 83, "-");
  EXPECT_EQ(target.WaitFor("mmc 1 ").value_or(""), "mmc 1 " + picture);

  center.process.Ask("shellhello", "shellhello ");
  EXPECT_TRUE(target.WaitFor("plugin command 89 ")) << target.Transcript();

  // The center goes: unregistered, then the work is dropped.
  center.process.Ask("close", "closed");
  center.process.WaitExit();
  EXPECT_TRUE(target.WaitFor("plugin command 3 ")) << target.Transcript();
  EXPECT_TRUE(target.WaitFor("plugin command 44 ")) << target.Transcript();
  ASSERT_TRUE(target.Ask("awaitend", "ended"));

  // A new center: a hook call in the program starts the client again, the first one after the
  // library's clock has made the restart check due (at most a second).
  Center next;
  ASSERT_TRUE(next.Start()) << next.process.Transcript();
  std::optional<std::string> again;
  for (int i = 0; i < 20 && !again; ++i) {
    target.Send("nudge");
    again = target.WaitFor("plugin command 33 ", 500);
  }
  ASSERT_TRUE(again) << target.Transcript();
  EXPECT_NE(again->find(" center=" + next.handler), std::string::npos) << *again;
  EXPECT_EQ(target.Count("plugin command 44 "), 1) << target.Transcript();

  next.process.Ask("close", "closed");
  target.Send("exit");
  EXPECT_EQ(target.WaitExit(), 0u) << target.Transcript();
}

// A program hooked while no center ran: its client found none and ended, and the program then
// takes no message at all (a program left in the background), so no hook call of its own ever
// runs the restart check. A center that starts reaches it anyway: the program registers with
// it, with nothing sent to the program but what the center's start sends.
TEST(ApplicationInAHookedProgram, ANewCentersWakeBringsBackAProgramThatGetsNoInput) {
  ProbeHooks hooks;
  ASSERT_TRUE(hooks.Installed());
  ChildProcess target;
  ASSERT_TRUE(target.Start(ProgramFolder() + L"plugintarget.exe", kProbeLibrary));
  const auto states = target.WaitFor("states ");
  ASSERT_TRUE(states) << target.Transcript();
  const auto client = states->find(" client=");
  ASSERT_NE(client, std::string::npos) << *states;
  const DWORD clientThread = std::stoul(states->substr(client + 8));
  ASSERT_NE(clientThread, 0u) << *states;
  // The client thread ends at its first look for a center (5 s after its start) and leaves the
  // library's work dropped; the program's thread meanwhile waits in its loop.
  {
    win::Handle thread(::OpenThread(SYNCHRONIZE, FALSE, clientThread));
    ASSERT_TRUE(thread);
    ASSERT_EQ(::WaitForSingleObject(thread.get(), 30000), WAIT_OBJECT_0) << target.Transcript();
  }
  ASSERT_TRUE(target.WaitFor("plugin command 44 ")) << target.Transcript();

  Center center;
  ASSERT_TRUE(center.Start()) << center.process.Transcript();
  const auto registered = target.WaitFor("plugin command 33 ");
  ASSERT_TRUE(registered) << "the idle program did not register with the new center:\n" << target.Transcript();
  EXPECT_NE(registered->find(" center=" + center.handler), std::string::npos) << *registered;

  center.process.Ask("close", "closed");
  target.Send("exit");
  EXPECT_EQ(target.WaitExit(), 0u) << target.Transcript();
}

// The stand-in center builds its monitor model and publishes it as the center does; the model
// grows from one display to three: the hooked program's client sees the new devices on 82.
TEST(ApplicationInAHookedProgram, TheMonitorClientFollowsTheCentersRebuiltModel) {
  Center center;
  ASSERT_TRUE(center.Start()) << center.process.Transcript();
  EXPECT_EQ(center.process.Ask("monitors 1", "monitors ").value_or(""), "monitors 1 0");
  ProbeHooks hooks;
  ASSERT_TRUE(hooks.Installed());
  ChildProcess target;
  ASSERT_TRUE(target.Start(ProgramFolder() + L"plugintarget.exe", kProbeLibrary));
  ASSERT_TRUE(target.WaitFor("plugin command 33 ")) << target.Transcript();

  center.SendTo(target.Pid(), "-", 82, "-");
  auto first = target.WaitFor("mmc 0 ");
  ASSERT_TRUE(first) << target.Transcript();
  EXPECT_EQ(first->substr(0, 25), "mmc 0 devices=1 desktop=1") << *first;

  EXPECT_EQ(center.process.Ask("monitors 3", "monitors ").value_or(""), "monitors 3 1");
  center.SendTo(target.Pid(), "-", 82, "-");
  auto second = target.WaitFor("mmc 0 ");
  ASSERT_TRUE(second) << target.Transcript();
  EXPECT_EQ(second->substr(0, 25), "mmc 0 devices=3 desktop=3") << *second;

  center.process.Ask("close", "closed");
  target.Send("exit");
  EXPECT_EQ(target.WaitExit(), 0u) << target.Transcript();
}

}  // namespace
}  // namespace cadrelle::hook
