#pragma once
// Character tables of a pattern for a locale. "C" with every category uses the library's
// built-in tables; any other locale is set inside the library and tables are built for it.
#include <cstdint>
#include <string>
#include <string_view>

#include "support/regex/pcre_library.h"
#include "support/regex/regex_options.h"

namespace cadrelle {

class TRegexLocale {
 public:
  // Raises EBadRegexLocale when the library refuses the locale or the category, and
  // std::bad_alloc when it cannot build the tables.
  TRegexLocale(std::string_view theLocale, TRegexLocaleCategory theLocaleCategory);
  TRegexLocale(const TRegexLocale&) = delete;
  TRegexLocale& operator=(const TRegexLocale&) = delete;
  ~TRegexLocale();

  const std::string& Locale() const { return FLocale; }
  TPcre_tableH CharTable() const { return FNlsTable; }

 private:
  TPcre_tableH FNlsTable = nullptr;
  bool FDispose = false;
  std::string FLocale;
  std::uint32_t FGeneration = 0;
};

}  // namespace cadrelle
