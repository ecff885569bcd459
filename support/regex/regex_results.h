#pragma once
// Result objects of the regular-expression classes: one match with its groups, the lookup
// of group names, and the collections that the walking operations return.
#include <memory>
#include <string>
#include <vector>

#include "support/regex/regex.h"

namespace cadrelle {

using SharedSubject = std::shared_ptr<const std::string>;

// Position of group i in an offsets vector of count (start, end) pairs: -1 is the text before
// the first pair, -2 the text after it; anything else outside the vector is unmatched.
TMatchPos GroupPosition(const TOVector& offsets, std::int32_t count, std::size_t subjectLength,
                        std::int32_t i);

class TNameIndexLookup final : public INameIndexLookup {
 public:
  std::int32_t GetGroupIndex(std::string_view theName) const override;
  // Raises ERegexException for a name already present (in any letter case).
  void AddMapping(std::string_view theName, std::int32_t theIndex) override;
  std::int32_t GetMappingCount() const override;
  TNamedGroupInfo GetMappingAt(std::int32_t theIndex) const override;

 private:
  std::vector<TNamedGroupInfo> FMappings;  // sorted by name, letter case ignored
};

class TRegexMatch final : public IMatch,
                          public ICaptureGroupCollection,
                          public std::enable_shared_from_this<TRegexMatch> {
 public:
  // offsets holds three integers per group (PCRE's layout); count is its size / 3.
  TRegexMatch(SharedSubject subject, TOVector offsets, INameIndexLookupPtr names);

  TMatchPos Position(std::int32_t i) const;
  const std::string& Subject() const { return *FSubject; }

  bool GetMatched() const override;
  std::string GetValue() const override;
  std::int32_t GetIndex() const override;
  std::int32_t GetLength() const override;
  ICaptureGroupCollectionPtr GetGroups() const override;

  std::int32_t GetCount() const override { return FCount; }
  ICaptureGroupPtr GetItem(std::int32_t index) const override;
  ICaptureGroupPtr GetItemByName(std::string_view name) const override;

 private:
  SharedSubject FSubject;
  std::int32_t FCount;
  TOVector FMatches;
  INameIndexLookupPtr FNames;
};

class TRegexMatchCollection final : public IMatchCollection {
 public:
  void Add(IMatchPtr element) { FList.push_back(std::move(element)); }
  std::int32_t GetCount() const override { return static_cast<std::int32_t>(FList.size()); }
  // Raises std::out_of_range outside 0..count-1.
  IMatchPtr GetItem(std::int32_t index) const override;

 private:
  std::vector<IMatchPtr> FList;
};

// Holds the pieces as bytes in every build: a detour through UTF-16 would damage texts that
// are not valid in the ANSI code page (UTF-8 subjects, for one).
class TRegexStringCollection final : public IStringCollection {
 public:
  void Add(std::string s) { FStrings.push_back(std::move(s)); }
  std::int32_t GetCount() const override { return static_cast<std::int32_t>(FStrings.size()); }
  // Raises std::out_of_range outside 0..count-1.
  std::string GetString(std::int32_t index) const override;

 private:
  std::vector<std::string> FStrings;
};

class TDfaMatchCollection final : public IDfaMatchCollection,
                                  public std::enable_shared_from_this<TDfaMatchCollection> {
 public:
  // offsets holds two integers per match.
  TDfaMatchCollection(SharedSubject subject, TOVector offsets);
  TMatchPos Position(std::int32_t i) const;
  const std::string& Subject() const { return *FSubject; }
  std::int32_t GetCount() const override { return FCount; }
  IDfaMatchPtr GetItem(std::int32_t index) const override;

 private:
  SharedSubject FSubject;
  std::int32_t FCount;
  TOVector FMatches;
};

}  // namespace cadrelle
