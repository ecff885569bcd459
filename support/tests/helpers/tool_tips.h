#pragma once
// The tool tips the desktop shows, read from whichever process owns them (the shell's, a hooked
// program's): shared by the tray, edge-icon and center tray-icon tests.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace cadrelle::testing {

// The texts of the desktop's visible tool tips.
inline std::vector<std::wstring> VisibleToolTips() {
  std::vector<std::wstring> texts;
  HWND tip = nullptr;
  while ((tip = ::FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr))) {
    if (!::IsWindowVisible(tip)) continue;
    wchar_t shown[512] = {};
    // The tool tip belongs to another process: its text comes by message.
    DWORD_PTR length = 0;
    ::SendMessageTimeoutW(tip, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(shown), SMTO_ABORTIFHUNG, 5000, &length);
    texts.emplace_back(shown);
  }
  return texts;
}

// Whether a visible tool tip of the desktop shows the text.
inline bool ToolTipShown(const std::wstring& text) {
  for (const std::wstring& shown : VisibleToolTips())
    if (shown == text) return true;
  return false;
}

}  // namespace cadrelle::testing
