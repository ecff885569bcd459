#include "support/os/version_flags.h"

#include <gtest/gtest.h>

#include "support/os/host_switches.h"

namespace cadrelle {
namespace {

unsigned Ubr3000() { return 3000; }
unsigned Ubr100() { return 100; }

TEST(VersionFlags, TableOfVersions) {
  struct Case {
    unsigned major, minor, build;
    bool win7, win7OrGreater, win8OrGreater, win10, win10OrGreater, win11, b22621, b22631;
  };
  const Case cases[] = {
      {6, 1, 7601, true, true, false, false, false, false, false, false},
      {6, 2, 9200, false, true, true, false, false, false, false, false},
      {6, 4, 9841, false, true, true, true, true, false, false, false},
      {10, 0, 19045, false, true, true, true, true, false, false, false},
      {10, 0, 22000, false, true, true, false, true, true, false, false},
      {10, 0, 22621, false, true, true, false, true, true, true, false},
      {10, 0, 22631, false, true, true, false, true, true, true, true},
  };
  for (const auto& c : cases) {
    const OSFlagsRecord f = ComputeOSFlags(c.major, c.minor, c.build, &Ubr3000);
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << "." << c.build);
    EXPECT_TRUE(f.OSFlagsInitialized);
    EXPECT_EQ(f.IsWin7, c.win7);
    EXPECT_EQ(f.IsWin7OrGreater, c.win7OrGreater);
    EXPECT_EQ(f.IsWin8OrGreater, c.win8OrGreater);
    EXPECT_EQ(f.IsWin10, c.win10);
    EXPECT_EQ(f.IsWin10OrGreater, c.win10OrGreater);
    EXPECT_EQ(f.IsWin11, c.win11);
    EXPECT_EQ(f.IsWin11OrGreater, c.win11);
    EXPECT_EQ(f.IsWin11Build22621, c.b22621);
    EXPECT_EQ(f.IsWin11Build22631, c.b22631);
    EXPECT_EQ(f.IsWin11Build22621Ubr2861, c.b22621);
  }
  EXPECT_FALSE(ComputeOSFlags(10, 0, 22621, &Ubr100).IsWin11Build22621Ubr2861);
  EXPECT_FALSE(ComputeOSFlags(0, 0, 0, &Ubr100).OSFlagsInitialized);
  EXPECT_TRUE(ComputeOSFlags(5, 0, 2195, nullptr).IsWin2000);
  EXPECT_FALSE(ComputeOSFlags(5, 0, 2195, nullptr).IsWinXPOrGreater);
}

TEST(VersionFlags, DetectsTheRunningSystem) {
  // Wine reports a real Windows version; whichever it is, detection must agree with itself.
  const unsigned major = GetWindowsMajorVersion();
  ASSERT_GE(major, 5u);
  EXPECT_TRUE(IsWindowsVersion(major, GetWindowsMinorVersion()));
  EXPECT_TRUE(IsWindowsVersionOrGreater(major, 0));
  EXPECT_FALSE(IsWindowsVersionOrGreater(major + 1, 0));
  EXPECT_TRUE(OSFlags().OSFlagsInitialized);
  EXPECT_GT(GetWindowsBuildNumber(), 0u);
}

TEST(HostSwitches, TableOfHosts) {
  struct Case {
    const wchar_t* path;
    bool outlook, kingsoft, dwm, conhost, explorer;
  };
  const Case cases[] = {
      {L"c:\\program files\\office\\outlook.exe", true, false, false, false, false},
      {L"c:\\program files\\kingsoft\\office\\wps.exe", false, true, false, false, false},
      {L"c:\\tools\\wps.exe", false, false, false, false, false},
      {L"c:\\windows\\system32\\dwm.exe", false, false, true, false, false},
      {L"c:\\windows\\system32\\conhost.exe", false, false, false, true, false},
      {L"c:\\windows\\explorer.exe", false, false, false, false, true},
  };
  OverrideWindowsVersionForTests(10, 0, 19045, 0);
  for (const auto& c : cases) {
    const std::wstring path = c.path;
    const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    const HostSwitches s = ComputeHostSwitches(path, name, false);
    SCOPED_TRACE(testing::Message() << std::string(path.begin(), path.end()));
    EXPECT_EQ(s.HostIsOutlook, c.outlook);
    EXPECT_EQ(s.HostIsKingsoftOffice, c.kingsoft);
    EXPECT_EQ(s.HostIsDwm, c.dwm);
    EXPECT_EQ(s.HostIsConhost, c.conhost);
    EXPECT_EQ(s.HostIsExplorer, c.explorer);
  }
  // conhost.exe before Windows 7 and dwm.exe before Vista are ordinary programs.
  OverrideWindowsVersionForTests(6, 0, 6002, 0);
  EXPECT_FALSE(ComputeHostSwitches(L"c:\\conhost.exe", L"conhost.exe", false).HostIsConhost);
  OverrideWindowsVersionForTests(5, 1, 2600, 0);
  EXPECT_FALSE(ComputeHostSwitches(L"c:\\dwm.exe", L"dwm.exe", false).HostIsDwm);
  RestoreDetectedWindowsVersion();
}

TEST(HostSwitches, HostIdentityIsLowerCasedAndVersionless) {
  const std::wstring& path = GetHostExePath();
  EXPECT_NE(path.find(L"support_tests.exe"), std::wstring::npos);
  EXPECT_EQ(GetHostExeName(), L"support_tests.exe");
  // The test program carries no version resource.
  EXPECT_EQ(GetHostVersionMajor(), 0u);
  EXPECT_EQ(GetHostVersionMinor(), 0u);
  EXPECT_TRUE(GetHostFileDescription().empty());
  std::wstring description;
  const HostVersionInfo kernel = ReadFileVersionInfo(L"kernel32.dll", &description);
  EXPECT_GT(kernel.major, 0u);
}

}  // namespace
}  // namespace cadrelle

#include "support/os/shutdown_fault_trap.h"

namespace cadrelle {
namespace {

TEST(ShutdownFaultTrap, ExitCodesForReportResults) {
  for (DWORD ok : {0u, 1u, 2u, 6u, 7u}) EXPECT_EQ(ShutdownFaultTrap::ExitCodeForReport(ok), 0u) << ok;
  for (DWORD bad : {3u, 4u, 5u, 8u, 100u}) EXPECT_EQ(ShutdownFaultTrap::ExitCodeForReport(bad), 216u) << bad;
}

}  // namespace
}  // namespace cadrelle
