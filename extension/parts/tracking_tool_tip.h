#pragma once
// A tracking tool tip of the hook library (the caption buttons' hint, the size-move tooltip):
// a topmost window of the common controls' tool tip class with one tool that is tracked at an
// absolute place. The 32-bit library talks to it in the system's ANSI code page, the 64-bit
// one in UTF-16; the tool's record is the one without the reserved member, which older
// controls refuse.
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

// The topmost tool tip window, without owner, of the library's module; null on failure.
inline HWND MakeWindow() noexcept {
#if CADRELLE_BITS == 32
  return ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                           LibraryModule(), nullptr);
#else
  return ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                           LibraryModule(), nullptr);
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
