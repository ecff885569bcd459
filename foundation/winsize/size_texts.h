#pragma once
// The text form in which the configuration stores a window size or position: two sides joined
// by a lowercase "x" (horizontal first), each side an optional "0_" (switched off: the number
// is kept but not applied), a decimal integer and an optional unit suffix ("%m" percent of the
// monitor's work area, "%" percent of the whole screen, none pixels). Examples: "800x60%m",
// "0_100x50%". A size list joins size texts with ";".
#include <string>
#include <string_view>

namespace cadrelle {

enum class TSizeUnit : int { Pixels = 0, MonitorPercents = 1, Percents = 2 };

struct TSizeValue {
  int Number = 0;
  bool Enabled = true;
  TSizeUnit Unit = TSizeUnit::Pixels;
};

// "pixels", "monitor_percents", "percents"; an unknown index gives "pixels".
std::string SizeUnitName(TSizeUnit unit);
// Case-insensitive; an unknown name gives pixels.
TSizeUnit SizeUnitFromName(std::string_view name);
// The unit's suffix in size texts ("", "%m", "%").
std::string_view SizeUnitSuffix(TSizeUnit unit);

std::string SizeValueToText(int number, bool enabled, TSizeUnit unit);
// One side: the suffix is taken from the end ("m"/"M" takes two characters, "%" one), then a
// leading "0_", then the rest must be a decimal integer; otherwise raises ConversionError
// (foundation/value/value.h).
TSizeValue ParseSizeValue(std::string_view text);

// "auto x 50%m" for "0_100x50%m" with the placeholder "auto"; "0x0" for an empty text. A text
// that is not two parsable sides is shown as it is.
std::string WinSizeDisplayText(std::string_view text, std::string_view placeholder);
// Every entry of a ";" list as "100 x 50%" ("-" for a switched-off side), each followed by ";".
// An entry that is not two parsable sides is shown as it is.
std::string WinSizeListDisplayText(std::string_view text);

// The text split at the lowercase separator into exactly two sides; false otherwise (also for
// an empty side) or when a side does not parse.
bool SplitWinSizeText(std::string_view text, TSizeValue& x, TSizeValue& y);

}  // namespace cadrelle
