#pragma once
// The windows that a modal window's thread keeps disabled beside it (its owners and siblings):
// hidden with the window and shown again with it.
#include <windows.h>

namespace cadrelle::hook {

// Window property that marks a window hidden here; its value is the window's place in the
// order of hiding (1 for the first).
inline constexpr wchar_t kWasWindowVisibleProperty[] = L"WasWindowVisible{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}";

// Over the top-level windows of the window's thread, the window itself left out. SW_HIDE:
// every visible, disabled window whose class is not "TApplication" is marked and hidden. Any
// other command: the marked windows lose their mark and get the command, the last hidden
// first.
void ShowThreadWindows(HWND window, int showCommand);

}  // namespace cadrelle::hook
