#pragma once
// Caption and frame geometry of foreign windows, computed from their styles and the system
// metrics (scaled to the window's DPI) rather than by asking the window.
#include <windows.h>

#include <string>

namespace cadrelle {

bool HasWindowStyle(HWND window, DWORD bits) noexcept;    // all bits set
bool HasWindowExStyle(HWND window, DWORD bits) noexcept;  // all bits set
int GetWindowShowState(HWND window) noexcept;             // 0 normal, 1 minimized, 2 maximized
// Mode 0: the caption alone; 1: caption and the top frame; 2 or more: caption and both frames.
int GetCaptionHeight(HWND window, int mode) noexcept;
inline UINT ClientToNonClientMouseMessage(UINT message) noexcept { return message - 0x160; }

// Frame size of the window's kind: the sizing frame with WS_THICKFRAME, else the dialog frame.
SIZE GetFrameSize(HWND window) noexcept;
// True when the screen point lies in the caption bar inside the frame.
bool PointInCaptionBar(POINT point, HWND window) noexcept;

// The caption button size from the non-client metrics, corrected for the active visual style.
SIZE GetCaptionButtonMetrics(bool param) noexcept;
SIZE GetCaptionButtonSize(bool param) noexcept;
SIZE GetCaptionButtonInnerSize(bool param) noexcept;  // less 4 each way
SIZE GetSmallCaptionButtonInnerSize() noexcept;
// 0 without caption buttons, else 1 (close), 2 (close and help) or 3 (close, maximize,
// minimize); className is read from the window when empty.
int GetCaptionButtonCount(HWND window, const std::wstring& className = std::wstring()) noexcept;

}  // namespace cadrelle
