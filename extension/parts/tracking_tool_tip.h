#pragma once
// A tracking tool tip of the hook library (the caption buttons' hint, the size-move tooltip):
// a topmost window of the common controls' tool tip class, owned by the window it serves, with
// one tool that is tracked at an absolute place. The 32-bit library talks to it in the system's
// ANSI code page, the 64-bit one in UTF-16; the tool's record is the one without the reserved
// member, which older controls refuse.
#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "support/os/library_thread.h"
#include "support/text/encoding.h"

namespace cadrelle::hook::tracking_tool_tip {

#if CADRELLE_BITS == 32
using ToolInfo = TTTOOLINFOA;
inline constexpr UINT kAddTool = TTM_ADDTOOLA;
inline constexpr UINT kUpdateTipText = TTM_UPDATETIPTEXTA;
inline constexpr UINT kToolInfoSize = offsetof(TTTOOLINFOA, lpReserved);
#else
using ToolInfo = TTTOOLINFOW;
inline constexpr UINT kAddTool = TTM_ADDTOOLW;
inline constexpr UINT kUpdateTipText = TTM_UPDATETIPTEXTW;
inline constexpr UINT kToolInfoSize = offsetof(TTTOOLINFOW, lpReserved);
#endif

// The one tool: tracked at an absolute place, named by the window that owns it and an id.
inline ToolInfo Tool(HWND owner, UINT_PTR id) noexcept {
  ToolInfo info{};
  info.cbSize = kToolInfoSize;
  info.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
  info.hwnd = owner;
  info.uId = id;
  return info;
}

// The topmost tool tip window of the library's module, owned by the window it serves; null on
// failure. Owned and a tool window: a tip without an owner is a top-level window of its own,
// which a shell shows as a (blank) taskbar button while the tip is up.
inline HWND MakeWindow(HWND owner) noexcept {
  constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  constexpr DWORD kStyle = WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP;
#if CADRELLE_BITS == 32
  return ::CreateWindowExA(kExStyle, TOOLTIPS_CLASSA, nullptr, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, owner, nullptr, LibraryModule(), nullptr);
#else
  return ::CreateWindowExW(kExStyle, TOOLTIPS_CLASSW, nullptr, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, owner, nullptr, LibraryModule(), nullptr);
#endif
}

inline void AddTool(HWND tip, ToolInfo info) noexcept {
  ::SendMessageW(tip, kAddTool, 0, reinterpret_cast<LPARAM>(&info));
}

// The tool's text, given in UTF-16 or in ANSI bytes; converted to what the library speaks.
inline void SetText(HWND tip, ToolInfo info, std::wstring_view text) {
#if CADRELLE_BITS == 32
  std::string own = WideToAnsi(text);
#else
  std::wstring own(text);
#endif
  info.lpszText = own.data();
  ::SendMessageW(tip, kUpdateTipText, 0, reinterpret_cast<LPARAM>(&info));
}
inline void SetText(HWND tip, ToolInfo info, std::string_view ansiText) {
#if CADRELLE_BITS == 32
  std::string own(ansiText);
#else
  std::wstring own = AnsiToWide(ansiText);
#endif
  info.lpszText = own.data();
  ::SendMessageW(tip, kUpdateTipText, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace cadrelle::hook::tracking_tool_tip
