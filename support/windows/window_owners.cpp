#include "support/windows/window_owners.h"

#include <string>
#include <vector>

#include "support/windows/window_class.h"

namespace cadrelle {
namespace {

// Owner chains are short; the bound only stops a cycle.
constexpr int kMaxOwnerDepth = 64;

HWND OwnerOf(HWND window) noexcept { return ::GetWindow(window, GW_OWNER); }

struct SameProcessWindows {
  DWORD processId;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectProcessWindows(HWND window, LPARAM context) noexcept {
  auto* s = reinterpret_cast<SameProcessWindows*>(context);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if (pid == s->processId) {
    try {
      s->windows.push_back(window);
    } catch (...) {
      return FALSE;
    }
  }
  return TRUE;
}

std::vector<HWND> TopLevelWindowsOfProcessOf(HWND window) {
  SameProcessWindows s{0, {}};
  if (!::GetWindowThreadProcessId(window, &s.processId)) return {};
  ::EnumWindows(&CollectProcessWindows, reinterpret_cast<LPARAM>(&s));
  return std::move(s.windows);
}

bool IsTopmost(HWND window) noexcept { return (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void ShowOrHideOwnerApp(HWND window, int command) noexcept {
  if (::GetParent(window) && (::GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) return;
  HWND owner = OwnerOf(window);
  if (owner && IsAppOwnerWindow(owner)) ::ShowWindow(owner, command);
}

}  // namespace

bool IsForegroundWindow(HWND window) noexcept { return window && ::GetForegroundWindow() == window; }

bool IsOwnedBy(HWND window, HWND other) noexcept {
  if (!window || !other || window == other) return false;
  HWND owner = OwnerOf(window);
  for (int depth = 0; owner && depth < kMaxOwnerDepth; ++depth) {
    if (owner == other) return true;
    owner = OwnerOf(owner);
  }
  return false;
}

bool IsOwnerRelated(HWND a, HWND b) noexcept {
  if (!b) b = ::GetForegroundWindow();
  return a == b || IsOwnedBy(a, b) || IsOwnedBy(b, a);
}

void ForceForegroundWindow(HWND window, bool keepPreviousBehind) noexcept {
  HWND previous = ::GetForegroundWindow();
  if (previous == window) return;
  const DWORD ownThread = ::GetCurrentThreadId();
  const DWORD foregroundThread = previous ? ::GetWindowThreadProcessId(previous, nullptr) : 0;
  if (!previous || foregroundThread == ownThread || foregroundThread == 0) {
    ::SetForegroundWindow(window);
    return;
  }
  const bool attached = ::AttachThreadInput(ownThread, foregroundThread, TRUE) != FALSE;
  ::SetForegroundWindow(window);
  if (attached) ::AttachThreadInput(ownThread, foregroundThread, FALSE);
  if (keepPreviousBehind && IsTopmost(window) == IsTopmost(previous)) {
    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::SetWindowPos(previous, window, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void HideOwnerAppWindow(HWND window) noexcept { ShowOrHideOwnerApp(window, SW_HIDE); }

void RestoreOwnerAppWindow(HWND window) noexcept { ShowOrHideOwnerApp(window, SW_RESTORE); }

void ShowSdiSiblingWindows(HWND window, bool show, std::wstring_view classList, std::wstring_view docPrefix,
                           bool alsoPpFrames) noexcept {
  try {
    const std::wstring name = GetWindowClassName(window);
    if (!ClassInList(name, classList) && !(alsoPpFrames && IsOfficeSdiFrameClass(name))) return;
    for (HWND sibling : TopLevelWindowsOfProcessOf(window)) {
      if (GetWindowClassName(sibling).starts_with(docPrefix)) ::ShowWindow(sibling, show ? SW_SHOWNA : SW_HIDE);
    }
  } catch (...) {
  }
}

void ShowOfficeSdiWindows(HWND window, bool show) noexcept {
  ShowSdiSiblingWindows(window, show, kOfficeMainClasses, kOfficeDocumentPrefix, true);
}

void ShowAcrobatSdiWindows(HWND window, bool show) noexcept {
  ShowSdiSiblingWindows(window, show, kAcrobatMainClasses, kAcrobatDocumentClass, false);
}

HWND FindSdiMainWindow(HWND window) noexcept {
  try {
    const std::wstring name = GetWindowClassName(window);
    const bool office = name.starts_with(kOfficeDocumentPrefix);
    if (!office && name != kAcrobatDocumentClass) return nullptr;
    for (HWND candidate : TopLevelWindowsOfProcessOf(window)) {
      const std::wstring c = GetWindowClassName(candidate);
      if (office ? (ClassInList(c, kOfficeMainClasses) || IsOfficeSdiFrameClass(c)) : ClassInList(c, kAcrobatMainClasses)) {
        return candidate;
      }
    }
  } catch (...) {
  }
  return nullptr;
}

}  // namespace cadrelle
