#include "support/regex/regex_locale.h"

#include <mutex>
#include <new>

#include "support/regex/regex_errors.h"

namespace cadrelle {
namespace {

// The library's locale is process-wide: setting it and building the tables for it must not
// interleave with another thread doing the same.
std::mutex& TablesMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

TRegexLocale::TRegexLocale(std::string_view theLocale, TRegexLocaleCategory theLocaleCategory) {
  if (theLocale == "C" && theLocaleCategory == TRegexLocaleCategory::RXLC_ALL) {
    FLocale = std::string("C");
    return;
  }
  const std::string locale(theLocale);
  const int category = static_cast<int>(theLocaleCategory);
  // Always the library lock first: callers may already hold it.
  PcreLockScope lock;
  std::lock_guard<std::mutex> tables(TablesMutex());
  const char* inForce = PcreSetLocale(category, locale.c_str());
  if (!inForce)
    throw EBadRegexLocale("Invalid locale string " + locale + " or invalid locale category " +
                          std::to_string(category));
  FLocale = std::string(inForce);
  FNlsTable = PcreMakeTables();
  if (!FNlsTable) throw std::bad_alloc();
  FDispose = true;
  FGeneration = PcreLibraryGeneration();
}

TRegexLocale::~TRegexLocale() {
  if (!FDispose) return;
  PcreLockScope lock;
  // Memory of a library that was unloaded cannot be handed back to it; it is left alone.
  if (FGeneration == PcreLibraryGeneration()) PcreFreeEx(FNlsTable);
}

}  // namespace cadrelle
