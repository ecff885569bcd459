#pragma once
// Which host programs and windows get caption buttons: the host flags of this process (decided
// once from the host executable) and the decision whether a window is one for buttons. The
// decisions are pure functions over the facts, so a table test runs them for any host.
#include <windows.h>

#include <string>

#include "support/os/host_switches.h"

namespace cadrelle::hook {

struct CaptionButtonHostFlags {
  // incmail.exe, radmin.exe, snagit32.exe, snagiteditor.exe, steam.exe, or a path with "\maxqda".
  bool groupA = false;
  bool gomPlayer = false;     // path contains "\gomplayer\gom.exe"
  bool intellect = false;     // path contains "\intellect\intellect.exe"
  bool mediaCenter = false;   // name "...media center <digits>...exe"
  bool revu = false;
  bool spotify = false;
  bool x1 = false;
  bool mstsc = false;
  bool notepad = false;
  bool iexplore = false;      // iexplore.exe or ieuser.exe
  bool mmc = false;
  bool devenv = false;
  // Switches of the host that the trigger reads (support/os/host_switches.h).
  bool explorer = false, ehshell = false, foxitReader = false, mindManager = false, outlook = false,
       msoLoaded = false, applicationFrameHost = false, slack = false, kingsoft = false,
       svenskaSpelsPoker = false;
};

// From the lower-cased path and file name of the host and its switches.
CaptionButtonHostFlags ComputeCaptionButtonHostFlags(const std::wstring& lowerPath, const std::wstring& lowerName,
                                                     const HostSwitches& switches);
// This process's flags, decided on first use.
const CaptionButtonHostFlags& CaptionButtonHosts();

// What the decision needs of a window.
struct CaptionButtonWindowFacts {
  DWORD style = 0;
  DWORD exStyle = 0;
  bool forceCaptionButtons = false;  // extender property "ForceCaptionButtons"
  bool forceSystemMenu = false;      // extender property "ForceSystemMenu"
  std::wstring normalizedClass;
  bool explorerWindowWithoutOwner = false;
  bool applicationFrameWindow = false;
};
CaptionButtonWindowFacts ReadCaptionButtonWindowFacts(HWND window, bool forceCaptionButtons, bool forceSystemMenu);

// Hosts whose windows draw their own title bar without WS_CAPTION and still get buttons.
bool IsCaptionlessButtonHost(const CaptionButtonHostFlags& hosts, const CaptionButtonWindowFacts& window);
// Whether the trigger attaches to the window at all.
bool IsProperCaptionButtonWindow(const CaptionButtonHostFlags& hosts, const CaptionButtonWindowFacts& window);
// A window without a caption that is none of the captionless hosts' counts as full screen
// (nothing is drawn over it).
bool IsFullscreenForButtons(const CaptionButtonHostFlags& hosts, const CaptionButtonWindowFacts& window);

}  // namespace cadrelle::hook
