#include "support/regex/regex_errors.h"

#include <iterator>

namespace cadrelle {

std::string PcreErrorMessage(int code) {
  static const char* const kNames[] = {
      nullptr,
      "PCRE_ERROR_NOMATCH",        // -1
      "PCRE_ERROR_NULL",           // -2
      "PCRE_ERROR_BADOPTION",      // -3
      "PCRE_ERROR_BADMAGIC",       // -4
      "PCRE_ERROR_UNKNOWN_NODE",   // -5
      "PCRE_ERROR_NOMEMORY",       // -6
      "PCRE_ERROR_NOSUBSTRING",    // -7
      nullptr,                     // -8
      nullptr,                     // -9
      "PCRE_ERROR_BADUTF8",        // -10
      "PCRE_ERROR_BADUTF8_OFFSET", // -11
      "PCRE_ERROR_PARTIAL",        // -12
      "PCRE_ERROR_BADPARTIAL",     // -13
      "PCRE_ERROR_INTERNAL",       // -14
      "PCRE_ERROR_BADCOUNT",       // -15
      "PCRE_ERROR_DFA_UITEM",      // -16
      "PCRE_ERROR_DFA_UCOND",      // -17
      "PCRE_ERROR_DFA_UMLIMIT",    // -18
      "PCRE_ERROR_DFA_WSSIZE",     // -19
      "PCRE_ERROR_DFA_RECURSE",    // -20
  };
  if (code < 0 && -code < static_cast<int>(std::size(kNames)) && kNames[-code])
    return kNames[-code];
  return "Unknown PCRE error code " + std::to_string(code);
}

void RaisePcreError(int code) { throw ERegexException(PcreErrorMessage(code)); }

}  // namespace cadrelle
