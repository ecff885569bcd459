#pragma once
// Lines and value texts of the multi-monitor diagnostic report: every line ends with CR LF,
// numbers are decimal, hex8 is eight upper-case hexadecimal digits.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace cadrelle {

class TReportText {
 public:
  // Indent blanks, the text and CR LF; an empty text gives an empty line.
  void AppendReportLine(std::string_view text = {}, int indent = 0);
  const std::string& Text() const noexcept { return text_; }
  std::string Take() noexcept { return std::move(text_); }

 private:
  std::string text_;
};

std::string Hex8(std::uint32_t value);
// High part (signed) "." low part (unsigned).
std::string AdapterIdText(const LUID& id);
std::string RationalText(const DISPLAYCONFIG_RATIONAL& value);
std::string SizeText(const DISPLAYCONFIG_2DREGION& size);
// Name + " = " (when given), then "SUCCESS", or "ERROR! " and the code's name where known.
std::string DisplayConfigStatusText(LONG code, std::string_view name = {});
// The names of the set display-device state flags joined by ", ", then " (" + hex8 + ")".
std::string DeviceStateFlagsText(DWORD flags);
// The output technology's constant name padded to the width of the longest; empty when unknown.
std::string OutputTechnologyName(DISPLAYCONFIG_VIDEO_OUTPUT_TECHNOLOGY value);
// The system's message for an error code, without the trailing line break and full stop.
std::string SystemErrorText(DWORD code);

}  // namespace cadrelle
