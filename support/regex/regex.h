#pragma once
// Regular expressions over the run-time bound PCRE library (pcre_library.h): compiled
// patterns, match results with their groups (also by name), and the operations that walk a
// whole subject (all matches, replacing, splitting) plus the DFA matcher.
//
// Patterns and subjects are 8-bit strings (the ANSI code page, or UTF-8 with rcoUTF8); all
// positions are 0-based byte offsets. Objects are handed out as shared pointers; a result
// keeps what it needs alive, so groups stay valid after their match is dropped.
//
// Every match runs with PCRE's match limit and a recursion limit sized to the calling
// thread's free stack: user patterns run on the threads of foreign programs, and a
// catastrophic pattern must end with an error (treated as "no match" by the rule matcher)
// rather than hang the thread or overflow its stack.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/regex/regex_errors.h"
#include "support/regex/regex_options.h"

namespace cadrelle {

using TOVector = std::vector<std::int32_t>;

struct TMatchPos {
  std::int32_t Start = -1;
  std::int32_t End = -1;
};

struct TNamedGroupInfo {
  std::string Name;
  std::int32_t Index = 0;
};

class ICaptureGroup;
class IMatch;
class ICaptureGroupCollection;
class IMatchCollection;
class IStringCollection;
class IDfaMatch;
class IDfaMatchCollection;
class INameIndexLookup;

using ICaptureGroupPtr = std::shared_ptr<ICaptureGroup>;
using IMatchPtr = std::shared_ptr<IMatch>;
using ICaptureGroupCollectionPtr = std::shared_ptr<ICaptureGroupCollection>;
using IMatchCollectionPtr = std::shared_ptr<IMatchCollection>;
using IStringCollectionPtr = std::shared_ptr<IStringCollection>;
using IDfaMatchPtr = std::shared_ptr<IDfaMatch>;
using IDfaMatchCollectionPtr = std::shared_ptr<IDfaMatchCollection>;
using INameIndexLookupPtr = std::shared_ptr<INameIndexLookup>;

using TRegexMatchEvent = std::function<void(const IMatchPtr& match)>;
using TRegexMatchEvaluator = std::function<std::string(const IMatchPtr& match)>;

class ICaptureGroup {
 public:
  virtual ~ICaptureGroup() = default;
  virtual bool GetMatched() const = 0;
  virtual std::string GetValue() const = 0;
  virtual std::int32_t GetIndex() const = 0;
  virtual std::int32_t GetLength() const = 0;
};

class ICaptureGroupCollection {
 public:
  virtual ~ICaptureGroupCollection() = default;
  virtual std::int32_t GetCount() const = 0;
  // Any number: -1 is the text before the match, -2 the text after it, numbers without a
  // group give an unmatched group.
  virtual ICaptureGroupPtr GetItem(std::int32_t index) const = 0;
  // Raises ERegexBadGroupName for a name the pattern does not have (case is ignored).
  virtual ICaptureGroupPtr GetItemByName(std::string_view name) const = 0;
};

// Describes group 0, the whole match.
class IMatch : public ICaptureGroup {
 public:
  virtual ICaptureGroupCollectionPtr GetGroups() const = 0;
};

class INameIndexLookup {
 public:
  virtual ~INameIndexLookup() = default;
  virtual std::int32_t GetGroupIndex(std::string_view theName) const = 0;
  virtual void AddMapping(std::string_view theName, std::int32_t theIndex) = 0;
  virtual std::int32_t GetMappingCount() const = 0;
  virtual TNamedGroupInfo GetMappingAt(std::int32_t theIndex) const = 0;
};

class IMatchCollection {
 public:
  virtual ~IMatchCollection() = default;
  virtual std::int32_t GetCount() const = 0;
  virtual IMatchPtr GetItem(std::int32_t index) const = 0;
};

class IStringCollection {
 public:
  virtual ~IStringCollection() = default;
  virtual std::int32_t GetCount() const = 0;
  virtual std::string GetString(std::int32_t index) const = 0;
};

class IDfaMatch {
 public:
  virtual ~IDfaMatch() = default;
  virtual std::string GetValue() const = 0;
  virtual std::int32_t GetIndex() const = 0;
  virtual std::int32_t GetLength() const = 0;
};

class IDfaMatchCollection {
 public:
  virtual ~IDfaMatchCollection() = default;
  virtual std::int32_t GetCount() const = 0;
  virtual IDfaMatchPtr GetItem(std::int32_t index) const = 0;
};

class IRegexInfo {
 public:
  virtual ~IRegexInfo() = default;
  virtual std::int32_t GetCompiledSize() const = 0;
  virtual std::int32_t GetCaptureCount() const = 0;
  virtual std::int32_t GetBackRefMax() const = 0;
  virtual std::int32_t GetFirstChar() const = 0;
  virtual const unsigned char* GetFirstTable() const = 0;
  virtual std::int32_t GetLastLiteral() const = 0;
  virtual std::string GetLocale() const = 0;
  virtual TRegCompileOptions GetOptions() const = 0;
  virtual std::string GetPattern() const = 0;
  virtual std::int32_t GetNamedGroupCount() const = 0;
  virtual TNamedGroupInfo GetNamedGroup(std::int32_t index) const = 0;
};

class IRegex : public IRegexInfo {
 public:
  bool IsMatch(std::string_view input) const { return IsMatch(input, 0, {}); }
  bool IsMatch(std::string_view input, TRegMatchOptions options) const {
    return IsMatch(input, 0, options);
  }
  bool IsMatch(std::string_view input, std::int32_t start) const {
    return IsMatch(input, start, {});
  }
  virtual bool IsMatch(std::string_view input, std::int32_t start,
                       TRegMatchOptions options) const = 0;

  IMatchPtr Match(std::string_view input) const { return Match(input, 0, {}); }
  IMatchPtr Match(std::string_view input, TRegMatchOptions options) const {
    return Match(input, 0, options);
  }
  IMatchPtr Match(std::string_view input, std::int32_t start) const {
    return Match(input, start, {});
  }
  virtual IMatchPtr Match(std::string_view input, std::int32_t start,
                          TRegMatchOptions options) const = 0;

  IDfaMatchCollectionPtr DfaMatch(std::string_view input) const { return DfaMatch(input, 0, {}); }
  IDfaMatchCollectionPtr DfaMatch(std::string_view input, TRegMatchOptions options) const {
    return DfaMatch(input, 0, options);
  }
  IDfaMatchCollectionPtr DfaMatch(std::string_view input, std::int32_t start) const {
    return DfaMatch(input, start, {});
  }
  virtual IDfaMatchCollectionPtr DfaMatch(std::string_view input, std::int32_t start,
                                          TRegMatchOptions options) const = 0;

  IMatchCollectionPtr Matches(std::string_view input) const { return Matches(input, {}); }
  virtual IMatchCollectionPtr Matches(std::string_view input, TRegMatchOptions options) const = 0;

  void Grep(std::string_view input, const TRegexMatchEvent& onMatch) const {
    Grep(input, {}, onMatch);
  }
  virtual void Grep(std::string_view input, TRegMatchOptions options,
                    const TRegexMatchEvent& onMatch) const = 0;

  IStringCollectionPtr Split(std::string_view input) const { return Split(input, {}, {}); }
  IStringCollectionPtr Split(std::string_view input, TRegSplitOptions options) const {
    return Split(input, options, {});
  }
  virtual IStringCollectionPtr Split(std::string_view input, TRegSplitOptions options,
                                     TRegMatchOptions matchOptions) const = 0;

  std::string Replace(std::string_view input, std::string_view replacement) const {
    return Replace(input, replacement, {});
  }
  std::string Replace(std::string_view input, const TRegexMatchEvaluator& evaluator) const {
    return Replace_(input, evaluator, {});
  }
  virtual std::string Replace(std::string_view input, std::string_view replacement,
                              TRegMatchOptions matchOptions) const = 0;
  virtual std::string Replace_(std::string_view input, const TRegexMatchEvaluator& evaluator,
                               TRegMatchOptions matchOptions) const = 0;
};

using IRegexPtr = std::shared_ptr<IRegex>;

// Compiled with no options, locale "C" and category RXLC_ALL. Raises ERegexException when the
// pattern does not compile or the library is missing.
IRegexPtr NewRegex(std::string_view pattern);
IRegexPtr NewRegexEx(std::string_view pattern, TRegCompileOptions options,
                     std::string_view locale = "C",
                     TRegexLocaleCategory category = TRegexLocaleCategory::RXLC_ALL);

}  // namespace cadrelle
