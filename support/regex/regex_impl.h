#pragma once
// The compiled pattern behind IRegex. Internal to support/regex.
#include <memory>
#include <string>

#include "support/regex/pcre_library.h"
#include "support/regex/regex.h"
#include "support/regex/regex_locale.h"
#include "support/regex/regex_results.h"

namespace cadrelle {

class TRegex final : public IRegex {
 public:
  // Compiles at once; errors leave as exceptions (see NewRegex).
  TRegex(std::string_view pattern, TRegCompileOptions options, std::string_view locale,
         TRegexLocaleCategory category);
  TRegex(const TRegex&) = delete;
  TRegex& operator=(const TRegex&) = delete;
  ~TRegex() override;

  using IRegex::DfaMatch;
  using IRegex::IsMatch;
  using IRegex::Match;
  using IRegex::Matches;
  using IRegex::Grep;
  using IRegex::Replace;
  using IRegex::Split;

  bool IsMatch(std::string_view input, std::int32_t start, TRegMatchOptions options) const override;
  IMatchPtr Match(std::string_view input, std::int32_t start, TRegMatchOptions options) const override;
  IDfaMatchCollectionPtr DfaMatch(std::string_view input, std::int32_t start,
                                  TRegMatchOptions options) const override;
  IMatchCollectionPtr Matches(std::string_view input, TRegMatchOptions options) const override;
  void Grep(std::string_view input, TRegMatchOptions options,
            const TRegexMatchEvent& onMatch) const override;
  IStringCollectionPtr Split(std::string_view input, TRegSplitOptions options,
                             TRegMatchOptions matchOptions) const override;
  std::string Replace(std::string_view input, std::string_view replacement,
                      TRegMatchOptions matchOptions) const override;
  std::string Replace_(std::string_view input, const TRegexMatchEvaluator& evaluator,
                       TRegMatchOptions matchOptions) const override;

  std::int32_t GetCompiledSize() const override;
  std::int32_t GetCaptureCount() const override;
  std::int32_t GetBackRefMax() const override;
  std::int32_t GetFirstChar() const override;
  const unsigned char* GetFirstTable() const override;
  std::int32_t GetLastLiteral() const override;
  std::string GetLocale() const override { return FLocaleInfo->Locale(); }
  TRegCompileOptions GetOptions() const override;
  std::string GetPattern() const override { return FPattern; }
  std::int32_t GetNamedGroupCount() const override { return FNames->GetMappingCount(); }
  TNamedGroupInfo GetNamedGroup(std::int32_t index) const override {
    return FNames->GetMappingAt(index);
  }

  // IsMatch (from the start, no options) for a caller that holds the library lock: a run of
  // searches pays for one lock entry instead of one each.
  bool IsMatchWhileLocked(std::string_view input) const;

  // True when the compiler's study data is used for matching.
  bool IsStudied() const { return FRegExtra != nullptr; }

  // One search over a shared subject; the walking operations share one copy of the input.
  std::shared_ptr<TRegexMatch> MatchShared(const SharedSubject& subject, std::int32_t start,
                                           TRegMatchOptions options) const;

 private:
  template <typename Fn>
  void Walk(const SharedSubject& subject, TRegMatchOptions options, Fn&& onMatch) const;
  int Exec(std::string_view input, std::int32_t start, TRegMatchOptions options, int* offsets,
           int offsetCount) const;
  int ExecWhileLocked(std::string_view input, std::int32_t start, TRegMatchOptions options, int* offsets,
                      int offsetCount) const;
  void Release() noexcept;
  // Compiles the DFA matcher's code; call under the library lock.
  void EnsureDfaCode() const;
  int Info(int what, void* where) const;
  std::int32_t IntInfo(int what, std::int32_t initial = 0) const;
  // Match and recursion limits for a search on the calling thread.
  void PrepareLimits(pcre_extra& extra) const;

  std::string FPattern;
  TRegCompileOptions FOptions;
  TPcreH FRegex = nullptr;
  TPcre_extraH FRegExtra = nullptr;
  mutable TPcreH FDfaRegex = nullptr;
  mutable TPcre_extraH FDfaExtra = nullptr;
  std::unique_ptr<TRegexLocale> FLocaleInfo;
  std::shared_ptr<TNameIndexLookup> FNames;
  std::uint32_t FGeneration = 0;
  int FFrameSize = 0;
  std::int32_t FCaptureCount = 0;
  bool FUtf8 = false;
};

}  // namespace cadrelle
