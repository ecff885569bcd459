#include "support/os/version_flags.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

struct Version {
  unsigned major = 0, minor = 0, build = 0;
};

Version g_version;
OSFlagsRecord g_flags;
bool g_ubrOverridden = false;
unsigned g_ubrOverride = 0;

const wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

bool VersionTest(DWORD typeMask, BYTE condition, DWORD major, DWORD minor, DWORD build) {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  info.dwBuildNumber = build;
  ULONGLONG mask = 0;
  if (typeMask & VER_MAJORVERSION) mask = ::VerSetConditionMask(mask, VER_MAJORVERSION, condition);
  if (typeMask & VER_MINORVERSION) mask = ::VerSetConditionMask(mask, VER_MINORVERSION, condition);
  if (typeMask & VER_BUILDNUMBER) mask = ::VerSetConditionMask(mask, VER_BUILDNUMBER, condition);
  return ::VerifyVersionInfoW(&info, typeMask, mask) != FALSE;
}

// Fixed file information of a file; false when it has none.
bool ReadFixedFileInfo(const wchar_t* path, VS_FIXEDFILEINFO& out) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return false;
  std::vector<BYTE> data(size);
  if (!::GetFileVersionInfoW(path, 0, size, data.data())) return false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT len = 0;
  if (!::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &len) || !info ||
      len < sizeof(VS_FIXEDFILEINFO))
    return false;
  out = *info;
  return true;
}

Version DetectVersion() {
  Version v;
  // The compatibility shims lie to GetVersionEx; equality probes through VerifyVersionInfo do not.
  constexpr unsigned kMaxProbe = 64;
  while (v.major < kMaxProbe && !VersionTest(VER_MAJORVERSION, VER_EQUAL, v.major, 0, 0)) ++v.major;
  if (v.major == kMaxProbe) v.major = 0;
  if (v.major != 0) {
    while (v.minor < kMaxProbe &&
           !VersionTest(VER_MAJORVERSION | VER_MINORVERSION, VER_EQUAL, v.major, v.minor, 0))
      ++v.minor;
    if (v.minor == kMaxProbe) v.minor = 0;
  }
  if (v.major == 0 || v.major > 6 || (v.major == 6 && v.minor >= 2)) {
    VS_FIXEDFILEINFO info;
    if (ReadFixedFileInfo(L"kernel32.dll", info)) {
      v.major = HIWORD(info.dwProductVersionMS);
      v.minor = LOWORD(info.dwProductVersionMS);
      v.build = HIWORD(info.dwProductVersionLS);
    }
  } else {
    // Decimal digit search: each step narrows one digit of the build number.
    unsigned candidate = 0;
    unsigned step = 10000;
    while (step != 0) {
      if (VersionTest(VER_BUILDNUMBER, VER_LESS, 0, 0, candidate)) {
        candidate -= step;
        step /= 10;
      } else {
        candidate += step;
      }
    }
    v.build = candidate;
  }
  if (v.build >= 18362) {
    const unsigned registryBuild = ReadCurrentBuildNumber();
    if (registryBuild > v.build) v.build = registryBuild;
  }
  return v;
}

const Version& DetectedVersion() {
  if (g_version.major == 0) g_version = DetectVersion();
  return g_version;
}

unsigned ReadUbrForFlags() { return GetWindowsUBR(); }

}  // namespace

unsigned ReadCurrentBuildNumber() {
  wchar_t buffer[32] = {};
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  DWORD type = 0;
  win::RegKey key;
  HKEY raw = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCurrentVersionKey, 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS)
    return 0;
  key.reset(raw);
  if (::RegQueryValueExW(key.get(), L"CurrentBuildNumber", nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return 0;
  unsigned value = 0;
  for (const wchar_t* p = buffer; *p; ++p) {
    if (*p < L'0' || *p > L'9') return 0;
    value = value * 10 + static_cast<unsigned>(*p - L'0');
    if (value > 100000000) return 0;
  }
  return value;
}

unsigned GetWindowsUBR() {
  if (g_ubrOverridden) return g_ubrOverride;
  if (!IsWindowsVersionOrGreater(10, 0)) return 0;
  HKEY raw = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCurrentVersionKey, 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS)
    return 0;
  win::RegKey key(raw);
  DWORD value = 0, size = sizeof(value), type = 0;
  if (::RegQueryValueExW(key.get(), L"UBR", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD)
    return 0;
  return value;
}

unsigned GetWindowsMajorVersion() { return DetectedVersion().major; }
unsigned GetWindowsMinorVersion() { return DetectedVersion().minor; }
unsigned GetWindowsBuildNumber() { return DetectedVersion().build; }

bool IsWindowsVersion(unsigned major, unsigned minor) {
  const Version& v = DetectedVersion();
  return v.major == major && v.minor == minor;
}

bool IsWindowsVersionOrGreater(unsigned major, unsigned minor) {
  const Version& v = DetectedVersion();
  return v.major > major || (v.major == major && v.minor >= minor);
}

OSFlagsRecord ComputeOSFlags(unsigned major, unsigned minor, unsigned build, unsigned (*readUbr)()) {
  OSFlagsRecord f;
  if (major == 0) return f;
  auto is = [&](unsigned ma, unsigned mi) { return major == ma && minor == mi; };
  auto atLeast = [&](unsigned ma, unsigned mi) { return major > ma || (major == ma && minor >= mi); };
  f.OSFlagsInitialized = true;
  f.IsWin2000 = is(5, 0);
  f.IsWinXP = is(5, 1);
  f.IsWinXPOrGreater = atLeast(5, 1);
  f.IsWinVista = is(6, 0);
  f.IsWinVistaOrGreater = atLeast(6, 0);
  f.IsWin7 = is(6, 1);
  f.IsWin7OrGreater = atLeast(6, 1);
  f.IsWin8 = is(6, 2);
  f.IsWin8OrGreater = atLeast(6, 2);
  f.IsWin81 = is(6, 3);
  f.IsWin81OrGreater = atLeast(6, 3);
  f.IsWin11 = is(10, 0) && build >= 22000;
  f.IsWin10 = (is(6, 4) || is(10, 0)) && !f.IsWin11;
  f.IsWin10OrGreater = is(6, 4) || atLeast(10, 0);
  f.IsWin11OrGreater = f.IsWin11;
  f.IsWin11Build22621 = f.IsWin11 && build >= 22621;
  f.IsWin11Build22621Ubr2861 = f.IsWin11Build22621 && readUbr && readUbr() >= 2861;
  f.IsWin11Build22631 = f.IsWin11 && build >= 22631;
  return f;
}

void InitWindowsVersionFlags() {
  if (g_flags.OSFlagsInitialized) return;
  const Version& v = DetectedVersion();
  g_flags = ComputeOSFlags(v.major, v.minor, v.build, &ReadUbrForFlags);
}

const OSFlagsRecord& OSFlags() {
  InitWindowsVersionFlags();
  return g_flags;
}

void OverrideWindowsVersionForTests(unsigned major, unsigned minor, unsigned build, unsigned ubr) {
  g_version = Version{major, minor, build};
  g_ubrOverridden = true;
  g_ubrOverride = ubr;
  g_flags = ComputeOSFlags(major, minor, build, &ReadUbrForFlags);
}

void RestoreDetectedWindowsVersion() {
  g_version = Version{};
  g_ubrOverridden = false;
  g_flags = OSFlagsRecord{};
}

bool IsWow64ProcessDyn(void* process) {
  using Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
  static const Fn fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "IsWow64Process")));
  if (!fn) return false;
  BOOL wow = FALSE;
  return fn(static_cast<HANDLE>(process), &wow) && wow;
}

bool IsCurrentProcessWow64() { return IsWow64ProcessDyn(::GetCurrentProcess()); }

}  // namespace cadrelle
