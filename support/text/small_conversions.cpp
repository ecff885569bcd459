#include "support/text/small_conversions.h"

namespace cadrelle {

void InsertInteger(TIntegers& values, std::int32_t value, int position) {
  if (position < 0) {
    values.push_back(value);
  } else if (static_cast<std::size_t>(position) < values.size()) {
    values.insert(values.begin() + position, value);
  }
}

std::string LowerCaseAsciiRaw(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  return out;
}

}  // namespace cadrelle
