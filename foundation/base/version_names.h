#pragma once
// Names of the running Windows version for reports and logs.
#include <string>

namespace cadrelle {

struct WindowsVersionInfo {
  unsigned major = 0, minor = 0, build = 0;
  unsigned servicePackMajor = 0, servicePackMinor = 0;
  bool workstation = true;  // product type: workstation, or domain controller / server
  unsigned ubr = 0;         // update build revision, 0 when unknown
  bool system64 = false;    // a 64-bit Windows (the program is 64-bit or runs under WOW64)
};

// Short name ("Microsoft Windows 10 (x64)") and full text ("10.0.19045.3803, station (x64)").
void ComputeWindowsVersionNames(const WindowsVersionInfo& info, std::string& shortName,
                                std::string& fullText);
// The names of the running system, computed once.
void GetWindowsVersionNames(std::string& shortName, std::string& fullText);
WindowsVersionInfo DetectWindowsVersionInfo();

// "." + the update build revision on Windows 10 and later when known and not 0, else "".
std::string GetUBRSuffix();
// The system's major version is below `major`, or equal with the minor at most `minor`.
bool IsWindowsVersionOrLower(unsigned major, unsigned minor);

}  // namespace cadrelle
