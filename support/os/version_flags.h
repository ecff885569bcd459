#pragma once
// Windows version detection and the boolean version flags the libraries test.
namespace cadrelle {

struct OSFlagsRecord {
  bool IsWin2000 = false;
  bool IsWinXP = false;
  bool IsWinXPOrGreater = false;
  bool IsWinVista = false;
  bool IsWinVistaOrGreater = false;
  bool IsWin7 = false;
  bool IsWin7OrGreater = false;
  bool IsWin8 = false;
  bool IsWin8OrGreater = false;
  bool IsWin81 = false;
  bool IsWin81OrGreater = false;
  bool IsWin10 = false;
  bool IsWin10OrGreater = false;
  bool IsWin11 = false;
  bool IsWin11OrGreater = false;
  bool IsWin11Build22621 = false;
  bool IsWin11Build22621Ubr2861 = false;
  bool IsWin11Build22631 = false;
  bool OSFlagsInitialized = false;
};

// The flag record; filled by InitWindowsVersionFlags (call it first in every start-up that
// tests a flag; OSFlags() calls it too).
const OSFlagsRecord& OSFlags();
void InitWindowsVersionFlags();

unsigned GetWindowsMajorVersion();
unsigned GetWindowsMinorVersion();
unsigned GetWindowsBuildNumber();
bool IsWindowsVersion(unsigned major, unsigned minor);
bool IsWindowsVersionOrGreater(unsigned major, unsigned minor);
// Update build revision on Windows 10 and later ("UBR" in the registry), else 0.
unsigned GetWindowsUBR();
// "CurrentBuildNumber" of the registry as a number; 0 when missing or not numeric.
unsigned ReadCurrentBuildNumber();

// The flags a given version yields; pure, used by InitWindowsVersionFlags and by tests.
// ubr is read through the callback only when the version needs it.
OSFlagsRecord ComputeOSFlags(unsigned major, unsigned minor, unsigned build, unsigned (*readUbr)());

// Tests run one binary against several Windows versions: replaces the detected version and
// recomputes the flags (ubr is taken as given).
void OverrideWindowsVersionForTests(unsigned major, unsigned minor, unsigned build, unsigned ubr);
// Drops an override; the next query detects the real version again.
void RestoreDetectedWindowsVersion();

bool IsWow64ProcessDyn(void* process);
bool IsCurrentProcessWow64();

}  // namespace cadrelle
