#include "extension/captionbuttons/caption_button_hosts.h"

#include <cwctype>

#include "support/os/version_flags.h"
#include "support/windows/window_class.h"

namespace cadrelle::hook {
namespace {

bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

// "media center " followed by a decimal number somewhere before ".exe".
bool IsMediaCenterName(const std::wstring& name) {
  const std::wstring marker = L"media center ";
  const std::size_t at = name.find(marker);
  if (at == std::wstring::npos) return false;
  std::size_t i = at + marker.size();
  const std::size_t digits = i;
  while (i < name.size() && std::iswdigit(name[i])) ++i;
  if (i == digits) return false;
  return name.find(L".exe", i) != std::wstring::npos;
}

bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
  const std::wstring other(b);
  if (a.size() != other.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(other[i])) return false;
  return true;
}

}  // namespace

CaptionButtonHostFlags ComputeCaptionButtonHostFlags(const std::wstring& lowerPath, const std::wstring& lowerName,
                                                     const HostSwitches& switches) {
  CaptionButtonHostFlags f;
  f.groupA = lowerName == L"incmail.exe" || lowerName == L"radmin.exe" || lowerName == L"snagit32.exe" ||
             lowerName == L"snagiteditor.exe" || lowerName == L"steam.exe" || Contains(lowerPath, L"\\maxqda");
  f.gomPlayer = Contains(lowerPath, L"\\gomplayer\\gom.exe");
  f.intellect = Contains(lowerPath, L"\\intellect\\intellect.exe");
  f.mediaCenter = IsMediaCenterName(lowerName);
  f.revu = lowerName == L"revu.exe";
  f.spotify = lowerName == L"spotify.exe";
  f.x1 = lowerName == L"x1.exe";
  f.mstsc = lowerName == L"mstsc.exe";
  f.notepad = lowerName == L"notepad.exe";
  f.iexplore = lowerName == L"iexplore.exe" || lowerName == L"ieuser.exe";
  f.mmc = lowerName == L"mmc.exe";
  f.devenv = switches.HostIsDevenv;
  f.explorer = switches.HostIsExplorer;
  f.ehshell = switches.HostIsEhshell;
  f.foxitReader = switches.HostIsFoxitReader;
  f.mindManager = switches.HostIsMindManager;
  f.outlook = switches.HostIsOutlook;
  f.msoLoaded = switches.HostHasMso;
  f.applicationFrameHost = switches.HostIsApplicationFrameHost;
  f.slack = switches.HostIsSlack;
  f.kingsoft = switches.HostIsKingsoftOffice;
  f.svenskaSpelsPoker = switches.HostIsSvenskaSpelsPoker;
  return f;
}

const CaptionButtonHostFlags& CaptionButtonHosts() {
  static const CaptionButtonHostFlags flags =
      ComputeCaptionButtonHostFlags(GetHostExePath(), GetHostExeName(), InitAppCompatibility());
  return flags;
}

CaptionButtonWindowFacts ReadCaptionButtonWindowFacts(HWND window, bool forceCaptionButtons, bool forceSystemMenu) {
  CaptionButtonWindowFacts facts;
  facts.style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  facts.exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  facts.forceCaptionButtons = forceCaptionButtons;
  facts.forceSystemMenu = forceSystemMenu;
  facts.normalizedClass = GetNormalizedClassName(window);
  facts.explorerWindowWithoutOwner = IsExplorerWindow(window) && !::GetWindow(window, GW_OWNER);
  facts.applicationFrameWindow = IsApplicationFrameWindow(window);
  return facts;
}

bool IsCaptionlessButtonHost(const CaptionButtonHostFlags& h, const CaptionButtonWindowFacts& w) {
  const bool sysMenu = (w.style & WS_SYSMENU) != 0;
  return ((h.groupA || h.gomPlayer) && sysMenu) || h.spotify || h.foxitReader || h.intellect || h.kingsoft ||
         h.svenskaSpelsPoker || h.mediaCenter || h.mindManager || h.x1 ||
         (h.revu && (w.exStyle & WS_EX_APPWINDOW)) || (h.explorer && w.explorerWindowWithoutOwner) ||
         (w.applicationFrameWindow && (h.applicationFrameHost || h.explorer));
}

bool IsProperCaptionButtonWindow(const CaptionButtonHostFlags& h, const CaptionButtonWindowFacts& w) {
  const bool captioned = (w.style & WS_CAPTION) == WS_CAPTION || w.forceCaptionButtons;
  const bool systemMenu = (w.style & WS_SYSMENU) != 0 || w.forceSystemMenu;
  if (captioned && !h.revu) return true;
  if (IsCaptionlessButtonHost(h, w) || h.ehshell) return true;
  if (systemMenu && h.mstsc)
    return EqualsNoCase(w.normalizedClass, L"TSSHELLWND") || EqualsNoCase(w.normalizedClass, L"TscShellContainerClass");
  return false;
}

bool IsFullscreenForButtons(const CaptionButtonHostFlags& h, const CaptionButtonWindowFacts& w) {
  if ((w.style & WS_CAPTION) == WS_CAPTION) return false;
  return !(h.groupA || h.intellect || h.spotify || h.foxitReader || h.kingsoft || h.svenskaSpelsPoker ||
           h.mediaCenter || h.mindManager || h.x1 || (h.revu && (w.exStyle & WS_EX_APPWINDOW)));
}

}  // namespace cadrelle::hook
