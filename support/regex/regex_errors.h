#pragma once
// Errors of the regular-expression classes.
#include <stdexcept>
#include <string>

namespace cadrelle {

class ERegexException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EBadRegexLocale : public ERegexException {
 public:
  using ERegexException::ERegexException;
};

class ERegexInvalidSubstitutionGroup : public ERegexException {
 public:
  using ERegexException::ERegexException;
};

class ERegexBadGroupName : public ERegexException {
 public:
  using ERegexException::ERegexException;
};

// The message for a negative PCRE result ("PCRE_ERROR_..." or "Unknown PCRE error code %d").
std::string PcreErrorMessage(int code);
// Raises ERegexException with PcreErrorMessage(code).
[[noreturn]] void RaisePcreError(int code);

}  // namespace cadrelle
