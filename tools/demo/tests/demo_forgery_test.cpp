// The real center, with the real hook library in a program that one of its rules governs, and
// strangers on the same desktop that forge what they send (tools/demo/tests/helpers/forger.cpp,
// none of the system's programs). Nothing they send may change what the center publishes, what
// its window registry holds or what the rule does to the window; the refusals are in the log,
// and the center's handles and threads come back to where they were. The same under a flood
// while the system's own client makes the center reload its rules again and again: every
// honest request is answered, every publication is a tree the hooked programs accept, and the
// center's private bytes and handles end within 10% of where they began.
//
// Quick mode (the default) floods for a count of reloads; CADRELLE_FLOOD_SECONDS floods for at
// least that long (60 for the full run).
#include <windows.h>

#include <winternl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "center/core/center_command_line.h"
#include "center/plugins/event_log_upload.h"
#include "center/tests/helpers/window_params_query.h"
#include "foundation/app/app_routines.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/rules/mapping_wrapper.h"
#include "support/os/child_process.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/source_files.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"
#include "tools/demo/demo_setup.h"
#include "tools/demo/tests/center_start.h"
#include "tools/demo/tests/demo_desktop.h"
#include "tools/demo/tests/published_rules.h"

namespace cadrelle {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

constexpr wchar_t kDesktop[] = L"CadrelleForgeryTests";
constexpr wchar_t kDesktopSize[] = L"800x600";
constexpr auto kStepLimit = 30s;
constexpr int kQuickReloads = 100;

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kStepLimit) {
  return demo::WaitUntil(condition, limit);
}

std::string ReadFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

using testing::QueryWindowParam;

using demotest::PublishedRulesId;

// What the center holds of the system: its handles, threads and private bytes.
struct Holdings {
  bool found = false;  // the process was in the system's list
  DWORD handles = 0;
  DWORD threads = 0;
  SIZE_T privateBytes = 0;
};

// From the system's process list: GetProcessHandleCount and GetProcessMemoryInfo answer 0
// for another process under Wine, the list has the figures.
Holdings HoldingsOf(DWORD pid) {
  Holdings held;
  using QuerySystem = LONG(NTAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
  static const auto query =
      reinterpret_cast<QuerySystem>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation"));
  std::vector<std::uint8_t> buffer(1 << 20);
  ULONG needed = 0;
  while (query && query(SystemProcessInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed) ==
                      static_cast<LONG>(0xC0000004L))  // STATUS_INFO_LENGTH_MISMATCH
    buffer.resize(std::max<std::size_t>(needed, buffer.size() * 2));
  if (!query) return held;
  for (std::size_t at = 0;;) {
    const auto* entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + at);
    if (reinterpret_cast<UINT_PTR>(entry->UniqueProcessId) == pid) {
      held.found = true;
      held.handles = entry->HandleCount;
      held.threads = entry->NumberOfThreads;
      held.privateBytes = entry->VirtualMemoryCounters.PagefileUsage;  // the private bytes
      break;
    }
    if (entry->NextEntryOffset == 0) break;
    at += entry->NextEntryOffset;
  }
  return held;
}

std::string Describe(const Holdings& held) {
  return std::to_string(held.handles) + " handles, " + std::to_string(held.threads) + " threads, " +
         std::to_string(held.privateBytes / 1024) + " KB private";
}

// A comparison of holdings means something only when both were read: a process that is not
// found, or a count of 0, would pass every "no more than before".
::testing::AssertionResult Readable(const Holdings& held) {
  if (!held.found) return ::testing::AssertionFailure() << "the center's process is not in the system's list";
  if (held.handles == 0 || held.threads == 0 || held.privateBytes == 0)
    return ::testing::AssertionFailure() << "a count of the center reads 0: " << Describe(held);
  return ::testing::AssertionSuccess();
}

// Whether a configuration program runs (the center opens one for a rule request).
bool ConfigurationProgramRuns() {
  win::Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry))
    if (::CompareStringOrdinal(entry.szExeFile, -1, demo::kConfigProgram, -1, TRUE) == CSTR_EQUAL) return true;
  return false;
}

class Forgery : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    root_ = std::wstring(temp) + L"cadrelle_forgery\\";
    testing::RemoveFolderTree(root_);
    program_ = root_ + L"program\\";
    config_ = root_ + L"config\\";
    ::CreateDirectoryW(root_.c_str(), nullptr);
    bin_ = demo::TreeBinFolder(CADRELLE_BITS);
    std::wstring error;
    const std::wstring document = testing::SourcePath("tools/demo/WindowRules.ini");
    ASSERT_TRUE(demo::LayOutProgramFolder(demo::ProgramFiles(CADRELLE_BITS, demo::TreeBinFolder(32), demo::TreeBinFolder(64)),
                                          program_, error))
        << WideToUtf8(error);
    // The honest client: one of the system's programs, from the program folder.
    ASSERT_TRUE(::CopyFileW((bin_ + L"center_requester.exe").c_str(), (program_ + L"center_requester.exe").c_str(), FALSE));
    ASSERT_TRUE(demo::LayOutConfigFolder(document, config_, error)) << WideToUtf8(error);
    ASSERT_TRUE(demo::WriteQuietStartValues());
    HKEY key = nullptr;
    const DWORD on = 1;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, center::kEventLoggerOptionsKey, 0, nullptr, 0, KEY_SET_VALUE,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExW(key, L"Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof(on));
    ::RegCloseKey(key);

    ASSERT_TRUE(demotest::StartCenterAndAwait(
        [&] {
          return Start(program_ + demo::kCenterProgram,
                       demo::ConfigFolderArguments(config_) + L" " + center::kTestQueriesSwitch);
        },
        center_, config_))
        << "the center did not report running";

    // The window the demo rule governs, in a program the hook library was loaded into.
    // The victim is a program of demo::kDemoWindowBits (that constant says why).
    victimProgram_ = Start(demo::TreeBinFolder(demo::kDemoWindowBits) + demo::kDemoWindowProgram,
                           QuoteArgument(demo::kDemoCaption));
    ASSERT_TRUE(victimProgram_);
    const auto line = victimProgram_->WaitFor("window ", 30000);
    ASSERT_TRUE(line.has_value()) << "the demo program did not show its window";
    victim_ = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(line->substr(7), nullptr, 16)));
    ASSERT_TRUE(WaitUntil([&] { return QueryWindowParam(victim_, "window_rule_name") == "Cadrelle demo"; }))
        << "the demo window got no rule: " << QueryWindowParam(victim_, "window_rule_name");

    honest_ = Start(program_ + L"center_requester.exe", L"");
    ASSERT_TRUE(honest_ && honest_->WaitFor("pid ").has_value());
  }

  void TearDown() override {
    if (HasFailure()) std::printf("---- CenterEvents.log ----\n%s\n", ReadFile(config_ + L"CenterEvents.log").c_str());
    if (honest_) honest_->Kill();
    if (center_ && center_->WaitExit(0) == STILL_ACTIVE) {
      auto unload = Start(program_ + demo::kCenterProgram, L"UNLOAD");
      if (unload) unload->WaitExit(20000);
      if (center_->WaitExit(20000) == STILL_ACTIVE) center_->Kill();
    }
    if (victimProgram_ && victimProgram_->WaitExit(0) == STILL_ACTIVE) {
      ::PostMessageW(victim_, WM_CLOSE, 0, 0);
      if (victimProgram_->WaitExit(10000) == STILL_ACTIVE) victimProgram_->Kill();
    }
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, center::kEventLoggerOptionsKey, L"Enabled");
    testing::RemoveFolderTree(root_);
  }

  std::unique_ptr<ChildProcess> Start(const std::wstring& path, const std::wstring& arguments) {
    auto process = std::make_unique<ChildProcess>();
    if (!process->Start(path, arguments, kDesktop)) return nullptr;
    return process;
  }
  std::unique_ptr<ChildProcess> StartForger(const std::wstring& arguments) {
    return Start(bin_ + L"forger.exe", arguments);
  }
  static std::wstring Hex(HWND window) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%llX", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    return text;
  }
  DWORD CenterPid() const { return center_->Pid(); }

  // The center's holdings once the server's workers that a burst started have ended (the
  // center's own idle time-out: polled) and the next request has joined them; waits until
  // handles and private bytes are within their slack of before, or the step's limit.
  Holdings Settled(const Holdings& before, double handleSlack, double privateSlack) {
    WaitUntil([&] { return HoldingsOf(CenterPid()).threads <= before.threads; });
    EXPECT_TRUE(HonestRequest("send ControlCenter 12 -"));
    Holdings now;
    EXPECT_TRUE(Readable(HoldingsOf(CenterPid())));
    WaitUntil([&] {
      now = HoldingsOf(CenterPid());
      return now.threads <= before.threads && now.handles <= before.handles * (1 + handleSlack) &&
             now.privateBytes <= before.privateBytes * (1 + privateSlack);
    });
    return now;
  }

  // The honest client's request; true when the center answered it.
  bool HonestRequest(const std::string& line) { return honest_->Ask(line, "reply ", 20000).has_value(); }

  // The rule still governs the window (its extender answers) and the registry holds it with
  // the rule's name and nothing a forger reported.
  void ExpectTheRuleStillHolds() {
    const UINT service = ::RegisterWindowMessageW(kServiceMessageName);
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(victim_, service, hook::service::IsExtended, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    EXPECT_EQ(static_cast<LRESULT>(answer), hook::service::kExtendedAnswer) << "the demo window is no longer extended";
    EXPECT_TRUE(WaitUntil([&] { return QueryWindowParam(victim_, "window_rule_name") == "Cadrelle demo"; }, 10s))
        << QueryWindowParam(victim_, "window_rule_name");
    EXPECT_EQ(QueryWindowParam(victim_, "minimize_mode"), "<none>");
    EXPECT_TRUE(::IsWindowVisible(victim_));
  }
  // The rule's action: minimized, the window hides behind an icon, which the registry records.
  void ExpectTheRuleActs() {
    ::PostMessageW(victim_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(victim_); })) << "minimized, the window stays visible";
    EXPECT_TRUE(WaitUntil([&] { return QueryWindowParam(victim_, "minimize_mode") == "tray"; }))
        << "the registry does not record the hidden window: " << QueryWindowParam(victim_, "minimize_mode");
  }

  // Reloads from the honest client while the forgers run, each followed by its publication,
  // which must be a tree a hooked program accepts. Returns the number of reloads.
  int ReloadWhileFlooded() {
    const char* seconds = std::getenv("CADRELLE_FLOOD_SECONDS");
    const auto least = std::chrono::seconds(seconds ? std::atoi(seconds) : 0);
    const auto start = std::chrono::steady_clock::now();
    int reloads = 0;
    while (reloads < kQuickReloads || std::chrono::steady_clock::now() - start < least) {
      const std::uint32_t before = PublishedRulesId();
      EXPECT_TRUE(HonestRequest("send ControlCenter 2 -")) << "reload " << reloads << " was not answered";
      EXPECT_TRUE(HonestRequest("send ControlCenter 12 -")) << "request " << reloads << " was not answered";
      std::uint32_t now = before;
      EXPECT_TRUE(WaitUntil([&] { return (now = PublishedRulesId()) != before && now != 0; }))
          << "reload " << reloads << " published nothing";
      EXPECT_TRUE(RefPtr<hook::TMappingWrapper>(MakeRef<hook::TMappingWrapper>(now))->Valid())
          << "publication " << now << " after reload " << reloads << " is not a tree the hook library accepts";
      ++reloads;
      if (HasFailure()) break;
    }
    return reloads;
  }

  void Flood(const std::vector<std::wstring>& forgerArguments) {
    const std::wstring stopName = L"Local\\CadrelleForgersStop" + std::to_wstring(::GetCurrentProcessId());
    win::Handle stop(::CreateEventW(nullptr, TRUE, FALSE, stopName.c_str()));
    ASSERT_TRUE(stop);
    // Warmed up: a reload and the workers the server starts for its replies.
    ASSERT_TRUE(HonestRequest("send ControlCenter 2 -"));
    const Holdings before = HoldingsOf(CenterPid());
    ASSERT_TRUE(Readable(before));
    std::vector<std::unique_ptr<ChildProcess>> forgers;
    for (const std::wstring& arguments : forgerArguments) {
      forgers.push_back(StartForger(arguments + L" " + stopName));
      ASSERT_TRUE(forgers.back());
    }
    const int reloads = ReloadWhileFlooded();
    ::SetEvent(stop.get());
    for (auto& forger : forgers) {
      const auto sent = forger->WaitFor("sent ", 30000);
      EXPECT_TRUE(sent.has_value()) << forger->Transcript();
      EXPECT_EQ(forger->WaitExit(30000), 0u) << forger->Transcript();
      std::printf("forger: %s; %s\n", sent.value_or("-").c_str(), forger->WaitFor("kinds ", 0).value_or("-").c_str());
    }
    ASSERT_EQ(center_->WaitExit(0), STILL_ACTIVE) << "the center ended";
    const Holdings after = Settled(before, 0.1, 0.1);
    std::printf("%d reloads; center before: %s; after: %s\n", reloads, Describe(before).c_str(), Describe(after).c_str());
    EXPECT_LE(after.handles, before.handles * 1.1) << Describe(before) << " -> " << Describe(after);
    EXPECT_LE(after.privateBytes, before.privateBytes * 1.1) << Describe(before) << " -> " << Describe(after);
  }

  std::wstring root_, program_, config_, bin_;
  std::unique_ptr<ChildProcess> center_, victimProgram_, honest_;
  HWND victim_ = nullptr;
};

// One center for the whole run: a later center of the session would not take over the service
// mapping that the desktop's hooked programs keep open (docs/rule-publication.md).
TEST_F(Forgery, StrangersChangeNothingAlsoUnderAFloodWhileTheCenterReloads) {
  {
    SCOPED_TRACE("every code to every receiver");
    const std::uint32_t rulesId = PublishedRulesId();
    ASSERT_NE(rulesId, 0u);
    ASSERT_TRUE(HonestRequest("send ControlCenter 12 -"));  // the server's workers started
    const Holdings before = HoldingsOf(CenterPid());
    ASSERT_TRUE(Readable(before));
    ASSERT_FALSE(ConfigurationProgramRuns());
    // Its own id with another process's window as reply window: the victim's; and the victim's
    // and the honest client's (a configuration program) ids with their windows.
    auto forger = StartForger(L"sweep " + Hex(victim_) + L" " + Hex(victim_));
    ASSERT_TRUE(forger);
    const auto impersonated = forger->WaitFor("impersonating ", 30000);
    ASSERT_TRUE(impersonated.has_value()) << forger->Transcript();
    EXPECT_EQ(*impersonated, "impersonating " + std::to_string(victimProgram_->Pid()) + " " +
                                 std::to_string(honest_->Pid()));
    const auto sent = forger->WaitFor("sent ", 240000);
    EXPECT_TRUE(sent.has_value()) << forger->Transcript();
    EXPECT_EQ(forger->WaitExit(30000), 0u) << forger->Transcript();
    std::printf("sweep: %s; per sender kind, ms in all/longest: %s\n", sent.value_or("-").c_str(),
                forger->WaitFor("kinds ", 0).value_or("-").c_str());
    ASSERT_EQ(center_->WaitExit(0), STILL_ACTIVE) << "the center ended";
    EXPECT_EQ(PublishedRulesId(), rulesId);
    const Holdings after = Settled(before, 0, 0.1);
    std::printf("center before the sweep: %s; after: %s\n", Describe(before).c_str(), Describe(after).c_str());
    EXPECT_LE(after.handles, before.handles) << Describe(before) << " -> " << Describe(after);
    EXPECT_LE(after.threads, before.threads) << Describe(before) << " -> " << Describe(after);
    const std::string log = ReadFile(config_ + L"CenterEvents.log");
    for (const char* refusal : {"only the center itself sends this", "not one of the system's programs",
                                "the sender is not verified", "refused by the receiver",
                                "reply window does not belong to process",
                                "the sender did not prove the request its own"})
      EXPECT_NE(log.find(refusal), std::string::npos) << "no refusal \"" << refusal << "\" in the log";
    ExpectTheRuleStillHolds();
    EXPECT_FALSE(ConfigurationProgramRuns()) << "a forged rule request opened the configuration program";
  }
  ASSERT_FALSE(HasFailure());
  {
    SCOPED_TRACE("two forgers and an honest client while the center reloads");
    const std::wstring arguments = L"flood " + Hex(victim_) + L" " + Hex(victim_);
    Flood({arguments, arguments});
    ExpectTheRuleStillHolds();
  }
  ASSERT_FALSE(HasFailure());
  {
    SCOPED_TRACE("malformed frames while the center reloads");
    Flood({L"malformed", L"malformed"});
    ExpectTheRuleStillHolds();
  }
  ASSERT_FALSE(HasFailure());
  EXPECT_FALSE(ConfigurationProgramRuns()) << "a forged rule request opened the configuration program";
  ExpectTheRuleActs();
}

}  // namespace
}  // namespace cadrelle

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!cadrelle::demo::JoinTestDesktop(cadrelle::kDesktop, cadrelle::kDesktopSize)) return 1;
  return RUN_ALL_TESTS();
}
