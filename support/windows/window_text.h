#pragma once
// Reading the text of foreign windows without hanging on a window that does not answer.
#include <windows.h>

#include <string>

namespace cadrelle {

// Without sending messages (at most 1024 characters). A handle that is no longer a window
// gives true and an empty text; an error of the call gives false.
bool GetWindowTextDirect(HWND window, std::wstring& text);
// WM_GETTEXTLENGTH and WM_GETTEXT with the time-out, falling back to the direct read when
// either send fails or times out; a WPF host gains " - " and its first child's text.
std::wstring GetWindowTextTimeoutW(HWND window, UINT timeoutMs);
std::string GetWindowTextTimeoutA(HWND window, UINT timeoutMs);

// Shortens text in place (at most 260 characters) to the width of n letters "M" in the
// window's default GUI font, with a path or word ellipsis.
void EllipsizeWindowText(HWND window, std::wstring& text, int n, bool pathEllipsis);
SIZE GetTextExtent(const std::wstring& text, HFONT font);

}  // namespace cadrelle
