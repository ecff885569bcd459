#pragma once
// "convert_size": pieces of a window-size text "width x height", each measure an optional
// "0_" (not checked), a decimal integer and an optional unit suffix ("%m" monitor percents,
// "%" percents, none for pixels).
#include <optional>
#include <string>
#include <vector>

#include "ui/core/converters/converter.h"

namespace cadrelle {

struct SizeMeasure {
  int32_t value = 0;
  bool checked = true;
  int unit = 0;  // 0 pixels, 1 monitor percents, 2 percents
};

// Throws ConversionError when the number part is not a decimal integer.
SizeMeasure ParseSizeMeasure(std::wstring_view text);
std::wstring SizeMeasureToText(const SizeMeasure& measure);
// The measure texts of a size text: trimmed, split at every "x", empty parts dropped.
std::vector<std::wstring> SplitSizeText(std::wstring_view text);
// "pixels" 0, "monitor_percents" 1, "percents" 2, without regard to case; others 0.
int SizeUnitFromName(std::wstring_view name);
std::wstring SizeUnitName(int unit);

class TUISize : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

}  // namespace cadrelle
