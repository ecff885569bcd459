#pragma once
// Date-times as the documents keep them: a double counting days since 30 December 1899, the
// fraction being the time of day. For days before that date the fraction still counts forward
// from midnight (-1.25 is 29 December 1899, 06:00).
#include <cstdint>

namespace cadrelle {

struct DateTimeParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Throws ConversionError when a field lies outside the calendar (years 1-9999) or the clock.
double EncodeDateTime(const DateTimeParts& parts);
// Throws ConversionError for a value outside years 1-9999 or not a number.
DateTimeParts DecodeDateTime(double value);

}  // namespace cadrelle
