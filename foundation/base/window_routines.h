#pragma once
// Window, font and module helpers of the programs.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace cadrelle {

// The font's height from its text metrics on the window's device context; 0 on failure.
int GetFontHeight(HFONT font, HWND window);
// The text's width in the font on the screen plus a margin of 25 pixels at 96 DPI.
int GetTextWidthWithMargin(std::wstring_view text, HFONT font);

// Moves each window by the delta: left and top by the delta's left and top, right and bottom
// by its right and bottom (so a delta can also resize). Rectangles are taken in the parent's
// client coordinates, except for the parent itself.
void MoveWindowsByDelta(HWND parent, const std::vector<HWND>& windows, const RECT& delta,
                        bool repaint);

// A value of the file's version resource ("\StringFileInfo\<lang><codepage>\<name>") of its
// first translation, trimmed of spaces and tabs; empty when missing.
std::wstring GetFileVersionInfoString(const std::wstring& fileName, std::wstring_view name);

// A string resource of a module: the loaded module, else the file loaded as a data file for
// the call; empty when neither works.
std::wstring LoadStringFromModule(const std::wstring& moduleName, UINT id, int maxLength);

// Centres the window over `reference` (its parent when none, else the desktop), with the
// given width unless it is 0, then moves it inside the work area of the monitor of the
// reference (of the window itself when the reference is the desktop).
void CenterWindow(HWND window, int width = 0, HWND reference = nullptr);

// The system's non-client DPI scaling for a window when it exists; else 0.
BOOL EnableNonClientDpiScalingDyn(HWND window);

// The two user32 functions known only by ordinal, called once at start on Windows 10
// builds below 21277; nothing when absent.
void User32Ordinal2577Dyn();
void User32Ordinal2702Dyn();

}  // namespace cadrelle
