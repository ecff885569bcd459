#include "support/regex/regex_results.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

namespace cadrelle {
namespace {

// Group names compare as the user's locale compares texts, letter case ignored.
int CompareNames(std::string_view a, std::string_view b) {
  const int r = ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                                 static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
  return r == 0 ? a.compare(b) : r - CSTR_EQUAL;
}

std::string Slice(const std::string& subject, TMatchPos pos) {
  if (pos.Start < 0 || pos.End < pos.Start || static_cast<std::size_t>(pos.End) > subject.size())
    return {};
  return subject.substr(static_cast<std::size_t>(pos.Start),
                        static_cast<std::size_t>(pos.End - pos.Start));
}

class TRegexCaptureGroup final : public ICaptureGroup {
 public:
  // Holds its match, so a group stays usable after the caller drops the match.
  TRegexCaptureGroup(std::shared_ptr<const TRegexMatch> match, std::int32_t index)
      : FMatch(std::move(match)), FIndex(index) {}
  bool GetMatched() const override { return FMatch->Position(FIndex).Start != -1; }
  std::string GetValue() const override { return Slice(FMatch->Subject(), FMatch->Position(FIndex)); }
  std::int32_t GetIndex() const override { return FMatch->Position(FIndex).Start; }
  std::int32_t GetLength() const override {
    const TMatchPos p = FMatch->Position(FIndex);
    return p.End - p.Start;
  }

 private:
  std::shared_ptr<const TRegexMatch> FMatch;
  std::int32_t FIndex;
};

class TDfaMatch final : public IDfaMatch {
 public:
  TDfaMatch(std::shared_ptr<const TDfaMatchCollection> collection, std::int32_t index)
      : FMatchCollection(std::move(collection)), FIndex(index) {}
  std::string GetValue() const override {
    return Slice(FMatchCollection->Subject(), FMatchCollection->Position(FIndex));
  }
  std::int32_t GetIndex() const override { return FMatchCollection->Position(FIndex).Start; }
  std::int32_t GetLength() const override {
    const TMatchPos p = FMatchCollection->Position(FIndex);
    return p.End - p.Start;
  }

 private:
  std::shared_ptr<const TDfaMatchCollection> FMatchCollection;
  std::int32_t FIndex;
};

}  // namespace

TMatchPos GroupPosition(const TOVector& offsets, std::int32_t count, std::size_t subjectLength,
                        std::int32_t i) {
  if (count <= 0 || offsets.size() < 2 || offsets[0] == -1) return {};
  if (i >= 0 && i < count && static_cast<std::size_t>(2 * i + 1) < offsets.size())
    return {offsets[2 * i], offsets[2 * i + 1]};
  if (i == -1) return {0, offsets[0]};
  if (i == -2) return {offsets[1], static_cast<std::int32_t>(subjectLength)};
  return {};
}

std::int32_t TNameIndexLookup::GetGroupIndex(std::string_view theName) const {
  auto it = std::lower_bound(FMappings.begin(), FMappings.end(), theName,
                             [](const TNamedGroupInfo& e, std::string_view n) {
                               return CompareNames(e.Name, n) < 0;
                             });
  if (it == FMappings.end() || CompareNames(it->Name, theName) != 0)
    throw ERegexBadGroupName("Invalid group name '" + std::string(theName) + "'");
  return it->Index;
}

void TNameIndexLookup::AddMapping(std::string_view theName, std::int32_t theIndex) {
  auto it = std::lower_bound(FMappings.begin(), FMappings.end(), theName,
                             [](const TNamedGroupInfo& e, std::string_view n) {
                               return CompareNames(e.Name, n) < 0;
                             });
  if (it != FMappings.end() && CompareNames(it->Name, theName) == 0)
    throw ERegexException("Duplicate group name '" + std::string(theName) + "'");
  FMappings.insert(it, TNamedGroupInfo{std::string(theName), theIndex});
}

std::int32_t TNameIndexLookup::GetMappingCount() const {
  return static_cast<std::int32_t>(FMappings.size());
}

TNamedGroupInfo TNameIndexLookup::GetMappingAt(std::int32_t theIndex) const {
  if (theIndex < 0 || theIndex >= GetMappingCount())
    throw std::out_of_range("named group index " + std::to_string(theIndex));
  return FMappings[static_cast<std::size_t>(theIndex)];
}

TRegexMatch::TRegexMatch(SharedSubject subject, TOVector offsets, INameIndexLookupPtr names)
    : FSubject(std::move(subject)),
      FCount(static_cast<std::int32_t>(offsets.size() / 3)),
      FMatches(std::move(offsets)),
      FNames(std::move(names)) {}

TMatchPos TRegexMatch::Position(std::int32_t i) const {
  return GroupPosition(FMatches, FCount, FSubject->size(), i);
}

bool TRegexMatch::GetMatched() const { return Position(0).Start != -1; }
std::string TRegexMatch::GetValue() const { return Slice(*FSubject, Position(0)); }
std::int32_t TRegexMatch::GetIndex() const { return Position(0).Start; }
std::int32_t TRegexMatch::GetLength() const {
  const TMatchPos p = Position(0);
  return p.End - p.Start;
}

ICaptureGroupCollectionPtr TRegexMatch::GetGroups() const {
  return std::const_pointer_cast<TRegexMatch>(shared_from_this());
}

ICaptureGroupPtr TRegexMatch::GetItem(std::int32_t index) const {
  return std::make_shared<TRegexCaptureGroup>(shared_from_this(), index);
}

ICaptureGroupPtr TRegexMatch::GetItemByName(std::string_view name) const {
  if (!FNames) throw ERegexBadGroupName("Invalid group name '" + std::string(name) + "'");
  return GetItem(FNames->GetGroupIndex(name));
}

IMatchPtr TRegexMatchCollection::GetItem(std::int32_t index) const {
  if (index < 0 || index >= GetCount())
    throw std::out_of_range("match index " + std::to_string(index));
  return FList[static_cast<std::size_t>(index)];
}

std::string TRegexStringCollection::GetString(std::int32_t index) const {
  if (index < 0 || index >= GetCount())
    throw std::out_of_range("string index " + std::to_string(index));
  return FStrings[static_cast<std::size_t>(index)];
}

TDfaMatchCollection::TDfaMatchCollection(SharedSubject subject, TOVector offsets)
    : FSubject(std::move(subject)),
      FCount(static_cast<std::int32_t>(offsets.size() / 2)),
      FMatches(std::move(offsets)) {}

TMatchPos TDfaMatchCollection::Position(std::int32_t i) const {
  return GroupPosition(FMatches, FCount, FSubject->size(), i);
}

IDfaMatchPtr TDfaMatchCollection::GetItem(std::int32_t index) const {
  return std::make_shared<TDfaMatch>(shared_from_this(), index);
}

}  // namespace cadrelle
