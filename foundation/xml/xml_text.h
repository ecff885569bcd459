#pragma once
// Text forms of values inside documents: numbers always with "." whatever the locale,
// date-times as "yyyy-mm-ddThh-mm-ss", Booleans "1"/"0", byte arrays in Base64, and the
// escaping of markup characters and of the CDATA terminator.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/value/value.h"

namespace cadrelle {

std::string VariantToXmlText(const Value& value);

std::string FloatToXmlText(double x);
// Accepts "," or "." as decimal separator; throws ConversionError for a text that is no number.
double XmlTextToFloat(std::string_view text);

std::string DateTimeToXmlText(double dateTime);
// Six digit runs separated by "-", "-", "T", "-", "-"; missing fields are 0. Throws
// ConversionError for fields outside the calendar or clock.
double XmlTextToDateTime(std::string_view text);

// Double quote, ampersand and angle brackets as entities; all else unchanged.
std::string EscapeXmlText(std::string_view text);
// The text as CDATA sections; a "]]>" inside is split across two sections.
std::string EscapeCDataText(std::string_view text);
// The section texts EscapeCDataText makes (their concatenation is the text).
std::vector<std::string> SplitCDataText(std::string_view text);

// Standard Base64; with lineLength > 0 a CR LF after every lineLength characters but the last.
std::string Base64EncodeLines(const uint8_t* bytes, size_t count, int lineLength);
// Characters below "!" are skipped; unknown characters count as "A"; a trailing incomplete group
// is ignored.
std::vector<uint8_t> Base64DecodeText(std::string_view text);

}  // namespace cadrelle
