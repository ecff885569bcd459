#include "foundation/base/version_names.h"

#include <windows.h>

#include <mutex>

#include "support/os/version_flags.h"

namespace cadrelle {
namespace {

std::string ShortName(const WindowsVersionInfo& v) {
  switch (v.major) {
    case 4: return "NT";
    case 5:
      switch (v.minor) {
        case 0: return "2000";
        case 1: return "XP";
        case 2: return "2003";
        default: return "Unknown NT5";
      }
    case 6:
      switch (v.minor) {
        case 0: return "Vista";
        case 1: return "7";
        case 2: return "8";
        case 3: return "8.1";
        case 4: return "10";
        default: return "Unknown NT6";
      }
    case 10:
      if (v.build < 22000) return v.minor == 0 ? "10" : "Unknown NT10";
      return v.minor == 0 ? "11" : "Unknown NT11";
    default: return "Unknown NT";
  }
}

bool IsWin10OrLater(unsigned major, unsigned minor) {
  return major > 6 || (major == 6 && minor >= 4);
}

}  // namespace

void ComputeWindowsVersionNames(const WindowsVersionInfo& v, std::string& shortName,
                                std::string& fullText) {
  const std::string arch = v.system64 ? " (x64)" : " (x86)";
  shortName = "Microsoft Windows " + ShortName(v) + arch;
  fullText = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build);
  if (IsWin10OrLater(v.major, v.minor) && v.ubr != 0) fullText += "." + std::to_string(v.ubr);
  if (v.servicePackMajor != 0) {
    fullText += " Service Pack " + std::to_string(v.servicePackMajor);
    if (v.servicePackMinor != 0) fullText += "." + std::to_string(v.servicePackMinor);
  }
  fullText += v.workstation ? ", station" : ", server";
  fullText += arch;
}

WindowsVersionInfo DetectWindowsVersionInfo() {
  WindowsVersionInfo info;
  info.major = GetWindowsMajorVersion();
  info.minor = GetWindowsMinorVersion();
  info.build = GetWindowsBuildNumber();
  // Service pack and product type come from the unshimmed version record.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
  if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
    if (auto fn = reinterpret_cast<RtlGetVersionFn>(GetProcAddress(ntdll, "RtlGetVersion"))) {
      OSVERSIONINFOEXW v{};
      v.dwOSVersionInfoSize = sizeof(v);
      if (fn(&v) == 0) {
        info.servicePackMajor = v.wServicePackMajor;
        info.servicePackMinor = v.wServicePackMinor;
        info.workstation = v.wProductType == VER_NT_WORKSTATION;
      }
    }
  }
  info.ubr = IsWin10OrLater(info.major, info.minor) ? GetWindowsUBR() : 0;
  info.system64 = sizeof(void*) == 8 || IsCurrentProcessWow64();
  return info;
}

void GetWindowsVersionNames(std::string& shortName, std::string& fullText) {
  static std::once_flag once;
  static std::string shortText, full;
  std::call_once(once, [] { ComputeWindowsVersionNames(DetectWindowsVersionInfo(), shortText, full); });
  shortName = shortText;
  fullText = full;
}

std::string GetUBRSuffix() {
  if (!IsWin10OrLater(GetWindowsMajorVersion(), GetWindowsMinorVersion())) return {};
  const unsigned ubr = GetWindowsUBR();
  return ubr == 0 ? std::string() : "." + std::to_string(ubr);
}

bool IsWindowsVersionOrLower(unsigned major, unsigned minor) {
  const unsigned m = GetWindowsMajorVersion();
  return m < major || (m == major && GetWindowsMinorVersion() <= minor);
}

}  // namespace cadrelle
