#include "foundation/base/window_descriptions.h"

#include <cstdio>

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
