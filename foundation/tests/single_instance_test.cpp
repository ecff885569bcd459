#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/app/app_routines.h"
#include "foundation/app/config_folder.h"
#include "foundation/lock/file_system_security.h"
#include "foundation/app/single_instance.h"
#include "support/tests/helpers/child_process.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

using testing::ChildProcess;

std::wstring UniqueName(const wchar_t* what) {
  return std::wstring(L"cadrelle_test_") + what + L"_" + std::to_wstring(::GetCurrentProcessId()) +
         L"_" + std::to_wstring(::GetTickCount());
}

std::wstring Probe() { return testing::ProgramFolder() + L"single_instance_probe.exe"; }

TEST(SingleAppInstance, OwnerSeesItselfAndOthersSeeTheOwner) {
  const std::wstring name = UniqueName(L"owner");
  SingleAppInstance first(name);
  EXPECT_FALSE(first.IsAnotherInstanceRunning());  // no section yet
  EXPECT_FALSE(first.CheckAndRegister());
  EXPECT_EQ(first.LastRecord().ownerProcessId, ::GetCurrentProcessId());
  EXPECT_FALSE(first.CheckAndRegister());  // the second call finds its own process id
  EXPECT_FALSE(SingleAppInstance(name).CheckAndRegister());
  EXPECT_FALSE(SingleAppInstance(name).IsAnotherInstanceRunning());

  ChildProcess other;
  ASSERT_TRUE(other.Start(Probe(), L"probe " + name));
  EXPECT_EQ(other.WaitFor("another ").value_or(""), "another 1");
}

TEST(SingleAppInstance, TwoStartsAtTheSameMomentLeaveExactlyOneRunning) {
  for (int round = 0; round < 3; ++round) {
    const std::wstring name = UniqueName(L"race");
    const std::wstring eventName = name + L"_go";
    HANDLE go = ::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(go, nullptr);
    ChildProcess a, b;
    // Command 5 with the bring-to-front bit.
    const std::wstring args = L"start " + name + L" " + eventName + L" 0x08000005";
    ASSERT_TRUE(a.Start(Probe(), args));
    ASSERT_TRUE(b.Start(Probe(), args));
    // Both have made their windows and wait at the event.
    ASSERT_TRUE(a.WaitFor("waiting").has_value()) << a.Transcript();
    ASSERT_TRUE(b.WaitFor("waiting").has_value()) << b.Transcript();
    ::SetEvent(go);
    const DWORD codeA = a.WaitExit(15000);
    const DWORD codeB = b.WaitExit(15000);
    ::CloseHandle(go);
    ASSERT_EQ(codeA + codeB, 3u) << a.Transcript() << b.Transcript();  // one owner (1), one (2)
    ChildProcess& owner = codeA == 1 ? a : b;
    EXPECT_EQ(owner.WaitFor("received").value_or(""), "received 5 1") << owner.Transcript();
  }
}

TEST(SingleAppInstance, HandOverWithoutBringToFrontPostsTheBareCommand) {
  const std::wstring name = UniqueName(L"plain");
  const std::wstring eventName = name + L"_go";
  HANDLE go = ::CreateEventW(nullptr, TRUE, TRUE, eventName.c_str());
  ChildProcess owner;
  ASSERT_TRUE(owner.Start(Probe(), L"start " + name + L" " + eventName + L" 0"));
  ASSERT_TRUE(owner.WaitFor("owner").has_value());
  SingleAppInstance second(name);
  ASSERT_TRUE(second.CheckAndRegister());
  EXPECT_EQ(second.LastRecord().ownerProcessId, owner.Pid());
  second.ActivateFirstInstance(3);
  EXPECT_EQ(owner.WaitFor("received").value_or(""), "received 3 0");
  ::CloseHandle(go);
}

std::string ProbeAnswer(const std::wstring& name) {
  ChildProcess probe;
  if (!probe.Start(Probe(), L"probe " + name)) return "not started";
  return probe.WaitFor("another ").value_or(probe.Transcript());
}

TEST(SingleAppInstance, AGuardGivenUpAndTakenAgainHoldsOffTheNextStart) {
  // The reader stands for another program that has the section open at the release (the
  // center asking who runs), so that the name outlives the release.
  for (const bool readerDuringRelease : {false, true}) {
    SCOPED_TRACE(readerDuringRelease ? "read during the release" : "nobody reading");
    const std::wstring name = UniqueName(L"again");
    SingleAppInstance instance(name);
    ASSERT_FALSE(instance.CheckAndRegister());
    win::Handle reader;
    if (readerDuringRelease) {
      reader.reset(::OpenFileMappingW(FILE_MAP_READ, FALSE, (L"Local\\" + name).c_str()));
      ASSERT_TRUE(reader);
    }
    SingleAppInstance::ReleaseOwnedSection(name);
    EXPECT_EQ(ProbeAnswer(name), readerDuringRelease ? "another 1" : "another 0");

    EXPECT_FALSE(instance.CheckAndRegister());
    EXPECT_EQ(instance.LastRecord().ownerProcessId, ::GetCurrentProcessId());
    SingleAppInstance::UpdateActiveFormWindow(name, ::GetDesktopWindow());  // reaches the section taken back
    reader.reset();
    EXPECT_EQ(ProbeAnswer(name), "another 1");
    SingleAppInstance later(name);
    EXPECT_FALSE(later.IsAnotherInstanceRunning());
    EXPECT_FALSE(later.CheckAndRegister());
    EXPECT_EQ(later.LastRecord().activeFormWindow, PackedHandle(::GetDesktopWindow()));

    SingleAppInstance::ReleaseOwnedSection(name);
    EXPECT_EQ(ProbeAnswer(name), "another 0");
  }
}

TEST(SingleAppInstance, TwoObjectsShareTheGuardAndAReleaseOfNoneLeavesOthersAlone) {
  const std::wstring name = UniqueName(L"two");
  SingleAppInstance::ReleaseOwnedSection(name);  // nothing held: a no-op
  SingleAppInstance first(name), second(name);
  EXPECT_FALSE(first.CheckAndRegister());
  EXPECT_FALSE(second.CheckAndRegister());
  EXPECT_EQ(second.LastRecord().ownerProcessId, ::GetCurrentProcessId());
  EXPECT_EQ(ProbeAnswer(name), "another 1");
  SingleAppInstance::ReleaseOwnedSection(name);
  EXPECT_EQ(ProbeAnswer(name), "another 0");

  // A start that found another owner holds nothing: its release leaves the owner's guard.
  const std::wstring foreign = UniqueName(L"foreign");
  const std::wstring eventName = foreign + L"_go";
  win::Handle go(::CreateEventW(nullptr, TRUE, TRUE, eventName.c_str()));
  ChildProcess owner;
  ASSERT_TRUE(owner.Start(Probe(), L"start " + foreign + L" " + eventName + L" 0"));
  ASSERT_TRUE(owner.WaitFor("owner").has_value()) << owner.Transcript();
  SingleAppInstance loser(foreign);
  EXPECT_TRUE(loser.CheckAndRegister());
  SingleAppInstance::ReleaseOwnedSection(foreign);
  EXPECT_TRUE(loser.CheckAndRegister());
  EXPECT_TRUE(SingleAppInstance(foreign).IsAnotherInstanceRunning());
  EXPECT_EQ(ProbeAnswer(foreign), "another 1");
  loser.ActivateFirstInstance(0);  // ends the owner
  EXPECT_EQ(owner.WaitFor("received").value_or(""), "received 0 0");
}

TEST(SingleAppInstance, AReleaseGivesUpOnlyTheGuardOfItsName) {
  // One process holding two guards: the center's and the configuration program's in one
  // process, as the tests and a restart in one process have them. A name that is the other's
  // with more or less after it is another name.
  const std::wstring kept = UniqueName(L"kept");
  const std::wstring released = kept + L"x";
  SingleAppInstance keptGuard(kept), releasedGuard(released);
  ASSERT_FALSE(keptGuard.CheckAndRegister());
  ASSERT_FALSE(releasedGuard.CheckAndRegister());

  // A form window goes into the record of its own name only.
  SingleAppInstance::UpdateActiveFormWindow(released, ::GetDesktopWindow());
  SingleAppInstance keptReader(kept), releasedReader(released);
  keptReader.CheckAndRegister();
  releasedReader.CheckAndRegister();
  EXPECT_EQ(keptReader.LastRecord().activeFormWindow, 0u);
  EXPECT_EQ(releasedReader.LastRecord().activeFormWindow, PackedHandle(::GetDesktopWindow()));

  SingleAppInstance::ReleaseOwnedSection(released);
  EXPECT_EQ(ProbeAnswer(released), "another 0");
  EXPECT_EQ(ProbeAnswer(kept), "another 1");
  SingleAppInstance::ReleaseOwnedSection(kept.substr(0, kept.size() - 1));
  SingleAppInstance::ReleaseOwnedSection(L"Local\\" + kept);
  EXPECT_EQ(ProbeAnswer(kept), "another 1");

  SingleAppInstance::ReleaseOwnedSection(kept);
  EXPECT_EQ(ProbeAnswer(kept), "another 0");
}

TEST(AppRoutines, VersionTextsPackInVersionOrder) {
  const struct {
    const wchar_t* text;
    std::int32_t expected;
  } cases[] = {
      {L"", 96},
      {L"8.15.1", 276308064},
      {L" 8.15.1 ", 276308064},
      {L"8.15.1 rc1", 276308033},
      {L"8.15 beta 2", 276299810},
      {L"8.15.1 beta", 276308000},
      {L"8.15.1 alpha 3", 276307968 + 3},
      {L"8.15.1 preview", 276308064},                  // another suffix counts as a release
      {L"1.300", 2 * ((1 << 24) + (44 << 18)) + 96},   // 300 mod 256 = 44
      {L"1.99", 2 * ((1 << 24) + (63 << 18)) + 96},    // limited to 63
      {L"8.x.15", 2 * ((8 << 24) + (15 << 18)) + 96},  // unreadable parts use up no number
      {L"1.2.3.4.5", 2 * ((1 << 24) + (2 << 18) + (3 << 12) + (4 << 6)) + 96},
  };
  for (const auto& c : cases) EXPECT_EQ(VersionTextToInt(c.text, -7), c.expected) << c.text;
  EXPECT_EQ(VersionTextToInt(L"8.15 beta x", -7), -7);
  EXPECT_EQ(VersionTextToInt(L"8.15 rc one", -7), -7);
  EXPECT_LT(VersionTextToInt(L"8.15.1 rc9", 0), VersionTextToInt(L"8.15.1", 0));
  EXPECT_LT(VersionTextToInt(L"8.15.1", 0), VersionTextToInt(L"8.15.2 alpha 1", 0));
}

TEST(AppRoutines, TextEscapesAndPathMacros) {
  EXPECT_EQ(EscapeURLPath(L"c:/a/b"), L"c%3A%2Fa%2Fb");
  EXPECT_EQ(EscapeBOMText(L"a\\b{c}d"), L"a\\\\b\\{c\\}d");
  EXPECT_EQ(ExpandPathMacro(L"%program_path%"), ProgramFolder());
  EXPECT_EQ(ExpandPathMacro(L"%program_lng_path%"), ProgramFolder() + L"Languages\\");
  EXPECT_EQ(ExpandPathMacro(L"%program_skin_path%"), ProgramFolder() + L"Skins\\");
  EXPECT_EQ(ExpandPathMacro(L"%program_path%x"), L"%program_path%x");
  EXPECT_EQ(ProgramFolder().back(), L'\\');
}

TEST(AppRoutines, ProductLinksByKind) {
  const std::wstring product = L"Tarnwell Cadrelle";
  const std::wstring home = BuildProductWebLink(0, L"", product);
  ASSERT_FALSE(home.empty());
  const std::wstring site = home.substr(0, home.find(L"?ref="));
  EXPECT_EQ(home, site + L"?ref=kzr8151_prg");
  EXPECT_EQ(BuildProductWebLink(1, L"m", product), site + L"cadrelle/?ref=kzr8151_prg&s=m");
  EXPECT_EQ(BuildProductWebLink(1, L"", L"Tarnwell Two Words"), site + L"twowords/?ref=kzr8151_prg");
  EXPECT_EQ(BuildProductWebLink(4, L"", product), site + L"beta/index.php?ref=kzr8151_prg");
  EXPECT_EQ(BuildProductWebLink(5, L"", product), site + L"cadrelle/download/?ref=kzr8151_prg");
  EXPECT_EQ(BuildProductWebLink(9, L"https://x/", product), L"https://x/");
  EXPECT_EQ(BuildProductWebLink(3, L"m", product), L"");
}

TEST(AppRoutines, CenterRunningEventFollowsTheCenter) {
  // Before the center made its event nobody runs; then it follows run, suspend and resume.
  EXPECT_FALSE(IsCenterRunning());
  ASSERT_TRUE(CreateCenterRunningEvent());
  EXPECT_FALSE(IsCenterRunning());
  SetCenterRunningEvent(true);
  EXPECT_TRUE(IsCenterRunning());
  SetCenterRunningEvent(false);
  EXPECT_FALSE(IsCenterRunning());
}

TEST(AppRoutines, ConfigurationFolderByLocation) {
  const std::wstring program = ProgramFolder();
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  std::wstring own = std::wstring(temp) + UniqueName(L"config");
  ::CreateDirectoryW(own.c_str(), nullptr);
  struct Case {
    std::wstring location;
    std::wstring folder;
  };
  const Case cases[] = {
      {L"1", program},
      {L"2", GetCommonAppDataFolder()},
      {L"3", GetUserAppDataFolder()},
      {own, own + L"\\"},
      {own + L"\\", own + L"\\"},
      // A folder that does not exist, or no folder at all, falls back to the program's.
      {own + L"\\missing", program},
      {L"", program},
      {L"4", program},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.location.begin(), c.location.end()));
    EXPECT_EQ(ResolveConfigFolder(c.location, program), c.folder);
  }
  EXPECT_TRUE(IsStandardConfigLocation(L"3"));
  EXPECT_FALSE(IsStandardConfigLocation(L"4"));
  EXPECT_FALSE(IsStandardConfigLocation(own));
  ::RemoveDirectoryW(own.c_str());
}

}  // namespace
}  // namespace cadrelle
