// The companion stand-in as the center drives it: started with the center's process id, it
// installs the 64-bit hooks, signals start-up, and ends with the hooks removed when told to.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/os/child_process.h"
#include "support/os/product_names.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

win::Handle MakeEvent(const wchar_t* suffix) {
  const std::wstring name = std::wstring(L"Local\\") + kProductGuid + suffix;
  return win::Handle(::CreateEventW(nullptr, FALSE, FALSE, name.c_str()));
}

bool TargetLoadsLibrary() {
  const ProcessResult r =
      RunProcess(QuoteArgument(ExecutableFolder() + L"hooktarget.exe") + L" window kzremb64.dll", 30000);
  return r.output.find("loaded=1") != std::string::npos;
}

TEST(Companion, InstallsHooksUntilTheShutdownEvent) {
  win::Handle started = MakeEvent(L"_CC64StartupEvent");
  win::Handle shutdown = MakeEvent(L"_CC64ShutdownEvent");
  ASSERT_TRUE(started && shutdown);
  std::wstring command = QuoteArgument(ExecutableFolder() + L"CadrelleCenter64.exe") + L" " +
                         std::to_wstring(::GetCurrentProcessId()) + L" 0 1";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  win::Handle process(pi.hProcess), thread(pi.hThread);
  const HANDLE waits[] = {started.get(), shutdown.get()};
  ASSERT_EQ(::WaitForMultipleObjects(2, waits, FALSE, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(TargetLoadsLibrary());
  ::SetEvent(shutdown.get());
  ASSERT_EQ(::WaitForSingleObject(process.get(), 10000), WAIT_OBJECT_0);
  DWORD code = 99;
  ::GetExitCodeProcess(process.get(), &code);
  EXPECT_EQ(code, 0u);
}

TEST(Companion, RefusesAMalformedCommandLine) {
  for (const wchar_t* args : {L"", L"1 2", L"x 0 1", L"1 0 7", L"1 0 1 extra"}) {
    const ProcessResult r =
        RunProcess(QuoteArgument(ExecutableFolder() + L"CadrelleCenter64.exe") + L" " + args, 10000);
    ASSERT_TRUE(r.started);
    EXPECT_NE(r.exitCode, 0u) << std::wstring(args).size();
  }
}

}  // namespace
}  // namespace cadrelle
