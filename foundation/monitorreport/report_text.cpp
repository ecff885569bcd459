#include "foundation/monitorreport/report_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "support/text/encoding.h"

namespace cadrelle {

void TReportText::AppendReportLine(std::string_view text, int indent) {
  if (!text.empty()) {
    text_.append(static_cast<std::size_t>(indent > 0 ? indent : 0), ' ');
    text_.append(text);
  }
  text_ += "\r\n";
}

std::string Hex8(std::uint32_t value) {
  char buffer[9];
  std::snprintf(buffer, sizeof(buffer), "%08X", static_cast<unsigned>(value));
  return buffer;
}

std::string AdapterIdText(const LUID& id) {
  return std::to_string(id.HighPart) + "." + std::to_string(static_cast<std::uint32_t>(id.LowPart));
}

std::string RationalText(const DISPLAYCONFIG_RATIONAL& value) {
  return std::to_string(value.Numerator) + "." + std::to_string(value.Denominator);
}

std::string SizeText(const DISPLAYCONFIG_2DREGION& size) {
  return "(" + std::to_string(size.cx) + ", " + std::to_string(size.cy) + ")";
}

std::string DisplayConfigStatusText(LONG code, std::string_view name) {
  std::string text;
  if (!name.empty()) text = std::string(name) + " = ";
  if (code == ERROR_SUCCESS) return text + "SUCCESS";
  text += "ERROR! ";
  switch (code) {
    case ERROR_ACCESS_DENIED: return text + "ERROR_ACCESS_DENIED";
    case ERROR_GEN_FAILURE: return text + "ERROR_GEN_FAILURE";
    case ERROR_NOT_SUPPORTED: return text + "ERROR_NOT_SUPPORTED";
    case ERROR_INVALID_PARAMETER: return text + "ERROR_INVALID_PARAMETER";
    case ERROR_INSUFFICIENT_BUFFER: return text + "ERROR_INSUFFICIENT_BUFFER";
    default: return text;
  }
}

std::string DeviceStateFlagsText(DWORD flags) {
  static constexpr struct {
    DWORD bit;
    const char* name;
  } kFlags[] = {
      {DISPLAY_DEVICE_ATTACHED_TO_DESKTOP, "ATTACHED_TO_DESKTOP"}, {DISPLAY_DEVICE_MULTI_DRIVER, "MULTI_DRIVER"},
      {DISPLAY_DEVICE_PRIMARY_DEVICE, "PRIMARY_DEVICE"},           {DISPLAY_DEVICE_MIRRORING_DRIVER, "MIRRORING_DRIVER"},
      {DISPLAY_DEVICE_VGA_COMPATIBLE, "VGA_COMPATIBLE"},           {DISPLAY_DEVICE_REMOVABLE, "REMOVABLE"},
      {DISPLAY_DEVICE_MODESPRUNED, "MODESPRUNED"},
  };
  std::string names;
  for (const auto& flag : kFlags) {
    if (!(flags & flag.bit)) continue;
    if (!names.empty()) names += ", ";
    names += flag.name;
  }
  return names + " (" + Hex8(flags) + ")";
}

std::string OutputTechnologyName(DISPLAYCONFIG_VIDEO_OUTPUT_TECHNOLOGY value) {
  static constexpr struct {
    std::uint32_t value;
    const char* name;
  } kNames[] = {
      {0xFFFFFFFFu, "OTHER"},
      {0, "HD15"},
      {1, "SVIDEO"},
      {2, "COMPOSITE_VIDEO"},
      {3, "COMPONENT_VIDEO"},
      {4, "DVI"},
      {5, "HDMI"},
      {6, "LVDS"},
      {8, "D_JPN"},
      {9, "SDI"},
      {10, "DISPLAYPORT_EXTERNAL"},
      {11, "DISPLAYPORT_EMBEDDED"},
      {12, "UDI_EXTERNAL"},
      {13, "UDI_EMBEDDED"},
      {14, "SDTVDONGLE"},
      {15, "MIRACAST"},
      {0x80000000u, "INTERNAL"},
  };
  constexpr std::string_view kPrefix = "DISPLAYCONFIG_OUTPUT_TECHNOLOGY_";
  std::size_t width = 0;
  for (const auto& entry : kNames) width = std::max(width, std::char_traits<char>::length(entry.name));
  for (const auto& entry : kNames) {
    if (entry.value != static_cast<std::uint32_t>(value)) continue;
    std::string name = std::string(kPrefix) + entry.name;
    name.resize(kPrefix.size() + width, ' ');
    return name;
  }
  return {};
}

std::string SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (buffer) {
    text.assign(buffer, length);
    ::LocalFree(buffer);
  }
  while (!text.empty() && (text.back() <= L' ' || text.back() == L'.')) text.pop_back();
  if (text.empty()) return "System error " + std::to_string(code);
  return WideToAnsi(text);
}

}  // namespace cadrelle
