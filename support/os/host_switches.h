#pragma once
// Identity of the host executable of this process and the compatibility switches derived from
// it. Decided once per module; read without locks afterwards.
#include <windows.h>

#include <string>

namespace cadrelle {

struct HostSwitches {
  bool HostIsConhost = false;
  bool HostIsDevenv = false;
  bool HostIsExplorer = false;
  bool HostIsDwm = false;
  bool HostIsEhshell = false;
  bool HostIsKingsoftOffice = false;
  bool HostIsSvenskaSpelsPoker = false;
  bool HostIsMaxqda = false;
  bool HostIsDopusrt = false;
  bool HostIsFoxitReader = false;
  bool HostIsMindManager = false;
  bool HostIsOutlook = false;
  bool HostHasMso = false;
  bool HostIsApplicationFrameHost = false;
  bool HostIsShellExperienceHost = false;
  bool HostIsSlack = false;
  bool HostIsPluginContainer = false;
};

struct HostVersionInfo {
  unsigned major = 0, minor = 0, release = 0, build = 0;
};

// Decides the switches once (fills the version flags first) and returns them.
const HostSwitches& InitAppCompatibility();
const HostSwitches& Host();

// Pure rule behind InitAppCompatibility, for tests: lower-cased path and name of the host.
HostSwitches ComputeHostSwitches(const std::wstring& lowerPath, const std::wstring& lowerName,
                                 bool msoLoaded);

const std::wstring& GetHostExePath();  // long form, lower-cased
// The long form as the file system spells it (the one look-up of the long path a process makes).
const std::wstring& GetHostExeLongPath();
const std::wstring& GetHostExeName();  // file name part, lower-cased
const HostVersionInfo& ReadHostVersionInfo();
const std::string& GetHostFileDescription();    // ANSI
const std::wstring& GetHostFileDescriptionW();
unsigned GetHostVersionMajor();
unsigned GetHostVersionMinor();
unsigned GetHostVersionRelease();

// Version parts and trimmed "FileDescription" of any executable (0.0.0.0 and empty when it
// has no version information).
HostVersionInfo ReadFileVersionInfo(const std::wstring& path, std::wstring* description);

void SetDIEmWinWindow(HWND window);
HWND GetDIEmWinWindow();

bool IsMmcWinFormsClass(const std::wstring& className);

}  // namespace cadrelle
