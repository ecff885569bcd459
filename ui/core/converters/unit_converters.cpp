#include "ui/core/converters/unit_converters.h"

#include <windows.h>

#include <cmath>
#include <limits>

#include "support/text/encoding.h"
#include "ui/core/converters/converter_services.h"

namespace cadrelle {

namespace {

Value IntegerValue(double rounded) {
  if (rounded >= std::numeric_limits<int32_t>::min() &&
      rounded <= std::numeric_limits<int32_t>::max())
    return Value(static_cast<int32_t>(rounded));
  if (std::isfinite(rounded) && std::fabs(rounded) < 9.2e18)
    return Value::Int64(static_cast<int64_t>(rounded));
  throw ConversionError("Overflow while converting variant of type (Double) into type (Int64)");
}

}  // namespace

// -------------------------------------------------------------------------------- duration

int64_t TimeUnitFactor(std::wstring_view name) {
  if (name == L"ms") return 1;
  if (name == L"m") return 60000;
  if (name == L"h") return 3600000;
  return 1000;
}

void TUIDuration::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "duration";
  AddParam("ConvertMode", Value(std::string("-undefined-")), kParamPersistable);
  AddParam("TimeUnits", Value(std::string("s")), kParamPersistable);
}

void TUIDuration::Convert(const Value& value, Value& result) {
  const std::wstring mode = Mode();
  const double factor = static_cast<double>(TimeUnitFactor(WideParam("TimeUnits", L"s")));
  Value target;
  const bool hasTarget = FindParam("TargetTimeUnits", target);
  const double targetFactor =
      hasTarget ? static_cast<double>(TimeUnitFactor(TextOf(target))) : 1.0;
  if (SameTextNoCase(mode, L"text_to_value")) {
    // Either "." or "," stands for the decimal separator, whatever the user's locale says.
    std::wstring text = TextOf(value);
    for (wchar_t& c : text)
      if (c == L',') c = L'.';
    double number = 0;
    if (!ParseFloatText(WideToAnsi(text), number)) number = 0;
    double scaled = number * factor;
    if (hasTarget) scaled /= targetFactor;
    result = IntegerValue(std::nearbyint(scaled));  // halves to the even neighbour
  } else if (SameTextNoCase(mode, L"value_to_text")) {
    double number = 0;
    try {
      number = value.ToDouble();
    } catch (const ConversionError&) {
      number = 0;
    }
    const double shown = hasTarget ? number * factor / targetFactor : number / factor;
    std::wstring text = AnsiToWide(FormatFloat(shown, 15));
    const wchar_t separator = GetConverterServices().decimalSeparator();
    for (wchar_t& c : text)
      if (c == L'.') c = separator;
    result = Value(text);
  }
}

// ------------------------------------------------------------------------------ changescale

void TUIChangeScale::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "changescale";
}

void TUIChangeScale::Convert(const Value& value, Value& result) {
  const ConverterServices& services = GetConverterServices();
  const int ppi = services.pixelsPerInch(this);
  int fontSize = services.uiFontSize();
  // A font size of 0 means none was set, which is the 8 points the sizes are written for.
  if (fontSize == 0) fontSize = 8;
  if (ppi == 96 && fontSize == 8) {
    result = value;
    return;
  }
  result = Value(static_cast<int32_t>(MulDiv(value.ToInt32(), ppi * fontSize, 768)));
}

// ---------------------------------------------------------------------------- convert_mouse

void TUIMouseClick::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "convert_mouse";
  AddParam("ConvertMode", Value(std::string("-undefined-")), kParamPersistable);
}

void TUIMouseClick::Convert(const Value& value, Value& result) {
  const std::wstring mode = Mode();
  if (SameTextNoCase(mode, L"shiftstate_to_text")) {
    const int32_t state = value.ToInt32();
    static constexpr struct {
      int32_t mask;
      const wchar_t* name;
    } kModifiers[] = {{256, L"Win+"}, {8, L"Ctrl+"}, {4, L"Shift+"}, {128, L"Alt+"}};
    std::wstring text;
    for (const auto& m : kModifiers)
      if ((state & m.mask) == m.mask) text += m.name;
    result = Value(text);
  } else if (SameTextNoCase(mode, L"mousebutton_to_text")) {
    const int32_t buttons = value.ToInt32();
    static constexpr struct {
      int32_t mask;
      const wchar_t* id;
    } kButtons[] = {{1, L"CV_Left"}, {2, L"CV_Right"}, {16, L"CV_Middle"}};
    std::wstring text;
    for (const auto& b : kButtons) {
      if ((buttons & b.mask) == b.mask) {
        text = GetConverterServices().languageString(b.id, L"");
        break;
      }
    }
    result = Value(text);
  }
}

}  // namespace cadrelle
