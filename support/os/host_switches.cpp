#include "support/os/host_switches.h"

#include <cwchar>
#include <cwctype>
#include <vector>

#include "support/os/loaded_modules.h"
#include "support/os/version_flags.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

struct HostIdentity {
  bool filled = false;
  std::wstring path, name, longPath;
  HostVersionInfo version;
  std::wstring descriptionW;
  std::string description;
};

HostIdentity g_identity;
HostSwitches g_switches;
bool g_switchesDecided = false;
HWND g_diemWinWindow = nullptr;

std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

std::wstring Trim(const std::wstring& s) {
  const auto first = s.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return {};
  const auto last = s.find_last_not_of(L" \t");
  return s.substr(first, last - first + 1);
}

const HostIdentity& Identity() {
  if (g_identity.filled) return g_identity;
  wchar_t module[MAX_PATH + 1] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::wstring path(module, n);
  std::vector<wchar_t> longPath(32768);
  const DWORD m = ::GetLongPathNameW(path.c_str(), longPath.data(), static_cast<DWORD>(longPath.size()));
  if (m > 0 && m < longPath.size()) path.assign(longPath.data(), m);
  g_identity.longPath = path;
  g_identity.path = Lower(path);
  const auto slash = g_identity.path.find_last_of(L"\\/:");
  g_identity.name = slash == std::wstring::npos ? g_identity.path : g_identity.path.substr(slash + 1);
  g_identity.version = ReadFileVersionInfo(path, &g_identity.descriptionW);
  g_identity.description = WideToAnsi(g_identity.descriptionW);
  g_identity.filled = true;
  return g_identity;
}

}  // namespace

HostVersionInfo ReadFileVersionInfo(const std::wstring& path, std::wstring* description) {
  HostVersionInfo v;
  if (description) description->clear();
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return v;
  std::vector<BYTE> data(size);
  if (!::GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return v;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT len = 0;
  if (::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &len) && info &&
      len >= sizeof(VS_FIXEDFILEINFO)) {
    v.major = HIWORD(info->dwFileVersionMS);
    v.minor = LOWORD(info->dwFileVersionMS);
    v.release = HIWORD(info->dwFileVersionLS);
    v.build = LOWORD(info->dwFileVersionLS);
  }
  if (description) {
    struct Translation { WORD language, codePage; };
    Translation* translations = nullptr;
    if (::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                         reinterpret_cast<void**>(&translations), &len) &&
        translations && len >= sizeof(Translation)) {
      wchar_t query[64];
      std::swprintf(query, 64, L"\\StringFileInfo\\%04X%04X\\FileDescription",
                    translations[0].language, translations[0].codePage);
      wchar_t* text = nullptr;
      if (::VerQueryValueW(data.data(), query, reinterpret_cast<void**>(&text), &len) && text && len > 0)
        *description = Trim(std::wstring(text, wcsnlen(text, len)));
    }
  }
  return v;
}

HostSwitches ComputeHostSwitches(const std::wstring& path, const std::wstring& name, bool msoLoaded) {
  const OSFlagsRecord& os = OSFlags();
  auto pathHas = [&](const wchar_t* part) { return path.find(part) != std::wstring::npos; };
  HostSwitches s;
  s.HostIsConhost = os.IsWin7OrGreater && name == L"conhost.exe";
  s.HostIsDevenv = name == L"devenv.exe";
  s.HostIsExplorer = name == L"explorer.exe";
  s.HostIsDwm = os.IsWinVistaOrGreater && name == L"dwm.exe";
  s.HostIsEhshell = name == L"ehshell.exe";
  s.HostIsKingsoftOffice =
      pathHas(L"\\kingsoft") && (name == L"wps.exe" || name == L"et.exe" || name == L"wpp.exe");
  s.HostIsSvenskaSpelsPoker = pathHas(L"\\svenska spels poker\\poker.exe");
  s.HostIsMaxqda = pathHas(L"\\maxqda");
  s.HostIsDopusrt = name == L"dopusrt.exe";
  s.HostIsFoxitReader = name == L"foxit reader.exe";
  s.HostIsMindManager = name == L"mindmanager.exe";
  s.HostIsOutlook = name == L"outlook.exe";
  s.HostHasMso = msoLoaded;
  s.HostIsApplicationFrameHost = os.IsWin10OrGreater && name == L"applicationframehost.exe";
  s.HostIsShellExperienceHost = os.IsWin10OrGreater && name == L"shellexperiencehost.exe";
  s.HostIsSlack = name == L"slack.exe";
  s.HostIsPluginContainer = name == L"plugin-container.exe";
  return s;
}

const HostSwitches& InitAppCompatibility() {
  if (g_switchesDecided) return g_switches;
  InitWindowsVersionFlags();
  const HostIdentity& id = Identity();
  g_switches = ComputeHostSwitches(id.path, id.name, IsModuleLoaded(L"mso.dll"));
  g_switchesDecided = true;
  return g_switches;
}

const HostSwitches& Host() { return InitAppCompatibility(); }

const std::wstring& GetHostExePath() { return Identity().path; }
const std::wstring& GetHostExeName() { return Identity().name; }
const std::wstring& GetHostExeLongPath() { return Identity().longPath; }
const HostVersionInfo& ReadHostVersionInfo() { return Identity().version; }
const std::string& GetHostFileDescription() { return Identity().description; }
const std::wstring& GetHostFileDescriptionW() { return Identity().descriptionW; }
unsigned GetHostVersionMajor() { return Identity().version.major; }
unsigned GetHostVersionMinor() { return Identity().version.minor; }
unsigned GetHostVersionRelease() { return Identity().version.release; }

void SetDIEmWinWindow(HWND window) { g_diemWinWindow = window; }
HWND GetDIEmWinWindow() { return g_diemWinWindow; }

bool IsMmcWinFormsClass(const std::wstring& className) {
  return GetHostExeName() == L"mmc.exe" &&
         className.find(L"WindowsForms10.Window.8.app.0") != std::wstring::npos;
}

}  // namespace cadrelle
