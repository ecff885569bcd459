#pragma once
// Foreground handling, owner chains, and the companion windows that some applications hide
// and show together with their visible window.
#include <windows.h>

#include <string_view>

namespace cadrelle {

bool IsForegroundWindow(HWND window) noexcept;
// other is in window's owner chain (false for nil or equal handles).
bool IsOwnedBy(HWND window, HWND other) noexcept;
// Equal, or one owns the other; b defaults to the foreground window.
bool IsOwnerRelated(HWND a, HWND b = nullptr) noexcept;
void ForceForegroundWindow(HWND window, bool keepPreviousBehind) noexcept;

// The hidden application-framework owner of a top-level window, hidden or restored with it.
void HideOwnerAppWindow(HWND window) noexcept;
void RestoreOwnerAppWindow(HWND window) noexcept;

void ShowSdiSiblingWindows(HWND window, bool show, std::wstring_view classList, std::wstring_view docPrefix,
                           bool alsoPpFrames) noexcept;
void ShowOfficeSdiWindows(HWND window, bool show) noexcept;
void ShowAcrobatSdiWindows(HWND window, bool show) noexcept;
HWND FindSdiMainWindow(HWND window) noexcept;

}  // namespace cadrelle
