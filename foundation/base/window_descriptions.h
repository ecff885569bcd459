#pragma once
// Texts that describe windows in the center's logs and reports.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace cadrelle {

// Names of the style bits: "WS_OVERLAPPED" for 0; the combined names first (their bits then
// removed), then every set bit by name, each name followed by the separator. Names that share
// a bit are all written.
std::string WindowStyleText(DWORD style, std::string_view separator);
std::string WindowExStyleText(DWORD exStyle, std::string_view separator);

// "$" + handle (8 hex digits) + " [class]"; with caption " {caption}" (read with a 100 ms
// time-out); with path ' "executable path"'; the thread id and "." in front when asked, and
// the process id and "." in front of that. Not a window: "$" + 8 hex digits + " (non-existent)".
std::string DescribeWindow(HWND window, bool withCaption, bool withPath, bool withProcessId,
                           bool withThreadId);

// "(left,top) - (right,bottom)".
std::string RectToText(const RECT& rect);
// The four bytes of the value in memory order, as eight upper-case hex digits.
std::string IntegerToHex(std::uint32_t value);

}  // namespace cadrelle
