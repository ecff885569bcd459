#pragma once
// Converters of measured values: time spans between a number and a text, sizes scaled to the
// DPI and font size, and the names of mouse buttons and modifier keys.
#include "ui/core/converters/converter.h"

namespace cadrelle {

// "duration": text_to_value and value_to_text with TimeUnits ("ms", "s", "m", "h"; others
// count as "s") and TargetTimeUnits.
class TUIDuration : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
  bool ReflowParam(std::string_view name) override {
    return name == "TimeUnits" || name == "TargetTimeUnits";
  }
};

// Milliseconds of one unit of the name (case-sensitive; any other name counts as seconds).
int64_t TimeUnitFactor(std::wstring_view name);

// "changescale": a pixel size at 96 pixels per inch and 8 points scaled to the pixels per inch
// of the converter's window and the UI font size.
class TUIChangeScale : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "convert_mouse": shiftstate_to_text ("Win+Ctrl+Shift+Alt+" by mask) and
// mousebutton_to_text (the language strings CV_Left, CV_Right, CV_Middle).
class TUIMouseClick : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

}  // namespace cadrelle
