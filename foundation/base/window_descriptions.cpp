#include "foundation/base/window_descriptions.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/base/process_routines.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

struct StyleName {
  DWORD bits;
  const char* name;
};

std::string StyleText(DWORD style, std::string_view separator, std::initializer_list<StyleName> combined,
                      std::initializer_list<StyleName> single) {
  std::string text;
  auto add = [&](const char* name) {
    text += name;
    text += separator;
  };
  for (const auto& c : combined) {
    if ((style & c.bits) == c.bits) {
      add(c.name);
      style &= ~c.bits;
    }
  }
  for (const auto& s : single) {
    if (style & s.bits) add(s.name);
  }
  return text;
}

}  // namespace

std::string WindowStyleText(DWORD style, std::string_view separator) {
  std::string text;
  if (style == 0) {
    text = "WS_OVERLAPPED";
    text += separator;
  }
  return text + StyleText(style, separator,
                          {{WS_OVERLAPPEDWINDOW, "WS_OVERLAPPEDWINDOW"},
                           {WS_POPUPWINDOW, "WS_POPUPWINDOW"},
                           {WS_CAPTION, "WS_CAPTION"}},
                          {{WS_BORDER, "WS_BORDER"},
                           {WS_CHILD, "WS_CHILD"},
                           {WS_CLIPCHILDREN, "WS_CLIPCHILDREN"},
                           {WS_CLIPSIBLINGS, "WS_CLIPSIBLINGS"},
                           {WS_DISABLED, "WS_DISABLED"},
                           {WS_DLGFRAME, "WS_DLGFRAME"},
                           {WS_GROUP, "WS_GROUP"},
                           {WS_HSCROLL, "WS_HSCROLL"},
                           {WS_ICONIC, "WS_ICONIC"},
                           {WS_MAXIMIZE, "WS_MAXIMIZE"},
                           {WS_MAXIMIZEBOX, "WS_MAXIMIZEBOX"},
                           {WS_MINIMIZEBOX, "WS_MINIMIZEBOX"},
                           {WS_POPUP, "WS_POPUP"},
                           {WS_SIZEBOX, "WS_SIZEBOX"},
                           {WS_SYSMENU, "WS_SYSMENU"},
                           {WS_TABSTOP, "WS_TABSTOP"},
                           {WS_VISIBLE, "WS_VISIBLE"},
                           {WS_VSCROLL, "WS_VSCROLL"}});
}

std::string WindowExStyleText(DWORD exStyle, std::string_view separator) {
  return StyleText(exStyle, separator,
                   {{WS_EX_PALETTEWINDOW, "WS_EX_PALETTEWINDOW"},
                    {WS_EX_OVERLAPPEDWINDOW, "WS_EX_OVERLAPPEDWINDOW"}},
                   {{WS_EX_ACCEPTFILES, "WS_EX_ACCEPTFILES"},
                    {WS_EX_APPWINDOW, "WS_EX_APPWINDOW"},
                    {WS_EX_CLIENTEDGE, "WS_EX_CLIENTEDGE"},
                    {WS_EX_COMPOSITED, "WS_EX_COMPOSITED"},
                    {WS_EX_CONTEXTHELP, "WS_EX_CONTEXTHELP"},
                    {WS_EX_CONTROLPARENT, "WS_EX_CONTROLPARENT"},
                    {WS_EX_DLGMODALFRAME, "WS_EX_DLGMODALFRAME"},
                    {WS_EX_LAYERED, "WS_EX_LAYERED"},
                    {WS_EX_LAYOUTRTL, "WS_EX_LAYOUTRTL"},
                    {WS_EX_LEFTSCROLLBAR, "WS_EX_LEFTSCROLLBAR"},
                    {WS_EX_MDICHILD, "WS_EX_MDICHILD"},
                    {WS_EX_NOACTIVATE, "WS_EX_NOACTIVATE"},
                    {WS_EX_NOINHERITLAYOUT, "WS_EX_NOINHERITLAYOUT"},
                    {WS_EX_NOPARENTNOTIFY, "WS_EX_NOPARENTNOTIFY"},
                    {WS_EX_NOREDIRECTIONBITMAP, "WS_EX_NOREDIRECTIONBITMAP"},
                    {WS_EX_RIGHT, "WS_EX_RIGHT"},
                    {WS_EX_RTLREADING, "WS_EX_RTLREADING"},
                    {WS_EX_STATICEDGE, "WS_EX_STATICEDGE"},
                    {WS_EX_TOOLWINDOW, "WS_EX_TOOLWINDOW"},
                    {WS_EX_TOPMOST, "WS_EX_TOPMOST"},
                    {WS_EX_TRANSPARENT, "WS_EX_TRANSPARENT"},
                    {WS_EX_WINDOWEDGE, "WS_EX_WINDOWEDGE"}});
}

namespace {

// The caption through the window when it answers within the time-out, else the text the
// system keeps for it (no message sent).
std::wstring CaptionOf(HWND window, UINT timeoutMs) {
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &length) &&
      length < 0x10000) {
    std::vector<wchar_t> buffer(length + 1);
    DWORD_PTR copied = 0;
    if (SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                            SMTO_ABORTIFHUNG, timeoutMs, &copied)) {
      return std::wstring(buffer.data(), std::min<std::size_t>(copied, length));
    }
  }
  wchar_t text[1025];
  const int n = InternalGetWindowText(window, text, 1025);
  return std::wstring(text, n > 0 ? n : 0);
}

std::string Hex8(std::uintptr_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%08lX", static_cast<unsigned long>(value & 0xFFFFFFFFu));
  return text;
}

}  // namespace

std::string DescribeWindow(HWND window, bool withCaption, bool withPath, bool withProcessId,
                           bool withThreadId) {
  const std::string handle = "$" + Hex8(reinterpret_cast<std::uintptr_t>(window));
  if (!IsWindow(window)) return handle + " (non-existent)";
  wchar_t className[256];
  const int n = GetClassNameW(window, className, 256);
  std::string text = handle + " [" + WideToAnsi(std::wstring_view(className, n > 0 ? n : 0)) + "]";
  if (withCaption) text += " {" + WideToAnsi(CaptionOf(window, 100)) + "}";
  DWORD processId = 0;
  const DWORD threadId = GetWindowThreadProcessId(window, &processId);
  if (withPath) {
    std::wstring path = GetProcessExePath(processId, true);
    wchar_t longPath[MAX_PATH];
    const DWORD m = path.empty() ? 0 : GetLongPathNameW(path.c_str(), longPath, MAX_PATH);
    if (m > 0 && m < MAX_PATH) path.assign(longPath, m);
    text += " \"" + WideToAnsi(path) + "\"";
  }
  if (withThreadId) text = std::to_string(threadId) + "." + text;
  if (withProcessId) text = std::to_string(processId) + "." + text;
  return text;
}

std::string RectToText(const RECT& rect) {
  char text[96];
  std::snprintf(text, sizeof(text), "(%ld,%ld) - (%ld,%ld)", static_cast<long>(rect.left),
                static_cast<long>(rect.top), static_cast<long>(rect.right),
                static_cast<long>(rect.bottom));
  return text;
}

std::string IntegerToHex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const unsigned b = (value >> (8 * i)) & 0xFF;  // memory order: low byte first
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

}  // namespace cadrelle
