#include "ui/core/converters/size_converter.h"

#include <charconv>

#include "support/text/brace_lists.h"
#include "support/text/encoding.h"

namespace cadrelle {

namespace {

// The measure of its list display: the integer with "%m", "%" or nothing; "-" when unchecked.
std::wstring MeasureDisplay(const SizeMeasure& m, bool pixelSuffix) {
  if (!m.checked) return L"-";
  std::wstring text = std::to_wstring(m.value);
  if (m.unit == 1) return text + L"%m";
  if (m.unit == 2) return text + L"%";
  return pixelSuffix ? text + L"px" : text;
}

std::wstring JoinSize(const std::vector<SizeMeasure>& measures) {
  std::wstring text;
  for (std::size_t i = 0; i < measures.size(); ++i) {
    if (i > 0) text += L'x';
    text += SizeMeasureToText(measures[i]);
  }
  return text;
}

}  // namespace

SizeMeasure ParseSizeMeasure(std::wstring_view text) {
  SizeMeasure m;
  // Blanks around a measure ("640 x 480") carry no meaning.
  const std::wstring trimmed = TrimText(text);
  std::wstring_view rest = trimmed;
  if (!rest.empty() && (rest.back() == L'm' || rest.back() == L'M')) {
    m.unit = 1;
    rest.remove_suffix(rest.size() >= 2 ? 2 : rest.size());
  } else if (!rest.empty() && rest.back() == L'%') {
    m.unit = 2;
    rest.remove_suffix(1);
  }
  if (rest.substr(0, 2) == L"0_") {
    m.checked = false;
    rest.remove_prefix(2);
  }
  const std::string digits = WideToAnsi(std::wstring(rest));
  std::string_view number(digits);
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  const auto parsed = std::from_chars(number.data(), number.data() + number.size(), m.value);
  if (number.empty() || parsed.ec != std::errc() || parsed.ptr != number.data() + number.size())
    throw ConversionError("'" + digits + "' is not a valid integer value");
  return m;
}

std::wstring SizeMeasureToText(const SizeMeasure& m) {
  std::wstring text = m.checked ? std::wstring() : std::wstring(L"0_");
  text += std::to_wstring(m.value);
  if (m.unit == 1) text += L"%m";
  if (m.unit == 2) text += L"%";
  return text;
}

std::vector<std::wstring> SplitSizeText(std::wstring_view text) {
  TOneArrayOfString parts;
  if (SplitOutsideBraces(text, parts, L'x', false) == 0) return {};
  return std::vector<std::wstring>(parts.begin(), parts.end());
}

int SizeUnitFromName(std::wstring_view name) {
  if (SameTextNoCase(name, L"monitor_percents")) return 1;
  if (SameTextNoCase(name, L"percents")) return 2;
  return 0;
}

std::wstring SizeUnitName(int unit) {
  if (unit == 1) return L"monitor_percents";
  if (unit == 2) return L"percents";
  return L"pixels";
}

void TUISize::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "convert_size";
  AddParam("ConvertMode", Value(std::string("-undefined-")), kParamPersistable);
  AddParam("Measure", Value(std::string()), kParamPersistable);
}

void TUISize::Convert(const Value& value, Value& result) {
  const std::wstring mode = Mode();
  const std::size_t part = WideParam("Measure") == L"Width" ? 0 : 1;

  // Encode modes rewrite one part of the starting text; a text without that part stays.
  auto encode = [&](auto change) {
    std::vector<SizeMeasure> measures;
    for (const std::wstring& m : SplitSizeText(TextOf(result)))
      measures.push_back(ParseSizeMeasure(m));
    if (part >= measures.size()) return;
    change(measures[part]);
    result = Value(JoinSize(measures));
  };
  // Decode modes read one part of the value; the empty value when it has no such part.
  auto decoded = [&]() -> std::optional<SizeMeasure> {
    const std::vector<std::wstring> parts = SplitSizeText(TextOf(value));
    if (part >= parts.size()) return std::nullopt;
    return ParseSizeMeasure(parts[part]);
  };

  if (SameTextNoCase(mode, L"encode_check")) {
    const bool checked = value.ToBool();
    encode([&](SizeMeasure& m) { m.checked = checked; });
  } else if (SameTextNoCase(mode, L"decode_check")) {
    auto m = decoded();
    result = m ? Value(m->checked) : Value();
  } else if (SameTextNoCase(mode, L"encode_value")) {
    const int32_t number = value.ToInt32();
    encode([&](SizeMeasure& m) { m.value = number; });
  } else if (SameTextNoCase(mode, L"decode_value")) {
    auto m = decoded();
    result = m ? Value(m->value) : Value();
  } else if (SameTextNoCase(mode, L"encode_measure")) {
    const int unit = SizeUnitFromName(TextOf(value));
    encode([&](SizeMeasure& m) { m.unit = unit; });
  } else if (SameTextNoCase(mode, L"decode_measure")) {
    auto m = decoded();
    result = m ? Value(SizeUnitName(m->unit)) : Value();
  } else if (SameTextNoCase(mode, L"display_value")) {
    if (auto m = decoded()) result = Value(MeasureDisplay(*m, true));
  } else if (SameTextNoCase(mode, L"display_list")) {
    TOneArrayOfString sizes;
    std::wstring text;
    const std::wstring list = TextOf(value);
    if (SplitOutsideBraces(std::wstring_view(list), sizes, L';', false) > 0) {
      for (const std::wstring& size : sizes) {
        const std::vector<std::wstring> measures = SplitSizeText(size);
        for (std::size_t i = 0; i < measures.size(); ++i) {
          if (i > 0) text += L" x ";
          text += MeasureDisplay(ParseSizeMeasure(measures[i]), false);
        }
        text += L";";
      }
    }
    result = Value(text);
  }
}

}  // namespace cadrelle
