// The operations that walk a whole subject, and the DFA matcher.
#include <windows.h>

#define PCRE_STATIC
#include <pcre.h>

#include <algorithm>
#include <climits>

#include "support/regex/regex_impl.h"

namespace cadrelle {
namespace {

// The pattern that finds the tokens of a replacement text, shared by the whole process and
// built again after the library was reloaded.
// Guarded by the library lock alone: a second lock could be taken in the opposite order by a
// caller that already holds the library lock.
IRegexPtr TokenRegex() {
  static IRegexPtr regex;
  static std::uint32_t generation = 0;
  PcreLockScope lock;
  const std::uint32_t current = PcreLibraryGeneration();
  if (!regex || generation != current) {
    regex = NewRegex(R"(\$(\d+|\$|&|`|''|\+|_|{([^}]*)}))");
    generation = current;
  }
  return regex;
}

}  // namespace

// Expands one token of a replacement text for the match being replaced.
class TSubstitute {
 public:
  explicit TSubstitute(IMatchPtr match) : FMatch(std::move(match)) {}

  std::string RegexSubstitute(const IMatchPtr& token) const {
    const auto tokenGroups = token->GetGroups();
    const std::string kind = tokenGroups->GetItem(1)->GetValue();
    const auto groups = FMatch->GetGroups();
    switch (kind.empty() ? '\0' : kind[0]) {
      case '$':
        return "$";
      case '&':
        return FMatch->GetValue();
      case '`':
        return groups->GetItem(-1)->GetValue();
      case '\'':
        return groups->GetItem(-2)->GetValue();
      case '+':
        return groups->GetItem(groups->GetCount() - 1)->GetValue();
      case '_':
        return groups->GetItem(-1)->GetValue() + FMatch->GetValue() +
               groups->GetItem(-2)->GetValue();
      case '{':
        return groups->GetItemByName(tokenGroups->GetItem(2)->GetValue())->GetValue();
      default: {
        const int number = std::stoi(kind);  // std::out_of_range for a run too long
        if (number >= groups->GetCount())
          throw ERegexInvalidSubstitutionGroup("Invalid substitution variable $" +
                                               std::to_string(number));
        return groups->GetItem(number)->GetValue();
      }
    }
  }

 private:
  IMatchPtr FMatch;
};

template <typename Fn>
void TRegex::Walk(const SharedSubject& subject, TRegMatchOptions options, Fn&& onMatch) const {
  std::int32_t start = 0;
  for (;;) {
    std::shared_ptr<TRegexMatch> match = MatchShared(subject, start, options);
    if (!match->GetMatched()) return;
    const std::int32_t index = match->GetIndex();
    const std::int32_t end = index + match->GetLength();
    std::int32_t next = std::max(index + 1, end);
    // In UTF-8 mode a search may only start on a character: step over a whole one.
    if (FUtf8 && next > end)
      while (static_cast<std::size_t>(next) < subject->size() &&
             (static_cast<unsigned char>((*subject)[next]) & 0xC0) == 0x80)
        ++next;
    onMatch(std::move(match));
    start = next;
  }
}

void TRegex::Grep(std::string_view input, TRegMatchOptions options,
                  const TRegexMatchEvent& onMatch) const {
  if (!onMatch) return;
  Walk(std::make_shared<const std::string>(input), options,
       [&](std::shared_ptr<TRegexMatch> match) { onMatch(match); });
}

IMatchCollectionPtr TRegex::Matches(std::string_view input, TRegMatchOptions options) const {
  auto collection = std::make_shared<TRegexMatchCollection>();
  Walk(std::make_shared<const std::string>(input), options,
       [&](std::shared_ptr<TRegexMatch> match) { collection->Add(std::move(match)); });
  return collection;
}

std::string TRegex::Replace_(std::string_view input, const TRegexMatchEvaluator& evaluator,
                             TRegMatchOptions matchOptions) const {
  if (!evaluator) return std::string(input);
  std::string result;
  std::size_t position = 0;
  Walk(std::make_shared<const std::string>(input), matchOptions,
       [&](std::shared_ptr<TRegexMatch> match) {
         const auto index = static_cast<std::size_t>(match->GetIndex());
         if (index > position) result.append(input.substr(position, index - position));
         const std::size_t end = index + static_cast<std::size_t>(match->GetLength());
         result += evaluator(match);
         position = std::max(position, end);
       });
  if (position < input.size()) result.append(input.substr(position));
  return result;
}

std::string TRegex::Replace(std::string_view input, std::string_view replacement,
                            TRegMatchOptions matchOptions) const {
  const IRegexPtr tokens = TokenRegex();
  return Replace_(
      input,
      [&](const IMatchPtr& match) {
        const TSubstitute substitute(match);
        return tokens->Replace(replacement, [&](const IMatchPtr& token) {
          return substitute.RegexSubstitute(token);
        });
      },
      matchOptions);
}

IStringCollectionPtr TRegex::Split(std::string_view input, TRegSplitOptions options,
                                   TRegMatchOptions matchOptions) const {
  auto pieces = std::make_shared<TRegexStringCollection>();
  std::size_t position = 0;
  Walk(std::make_shared<const std::string>(input), matchOptions,
       [&](std::shared_ptr<TRegexMatch> match) {
         const auto index = static_cast<std::size_t>(match->GetIndex());
         pieces->Add(index > position ? std::string(input.substr(position, index - position))
                                      : std::string());
         if (options.Contains(TRegSplitOption::rsoIncludeSeparators))
           pieces->Add(match->GetValue());
         for (std::int32_t group = 1; group <= FCaptureCount; ++group) {
           const auto item = match->GetItem(group);
           if (item->GetMatched()) pieces->Add(item->GetValue());
         }
         position = std::max(position, index + static_cast<std::size_t>(match->GetLength()));
       });
  pieces->Add(position < input.size() ? std::string(input.substr(position)) : std::string());
  return pieces;
}

// The compiler turns a repeat that nothing can follow into a possessive one (a+ at the end
// becomes a++), which is harmless for the backtracking matcher but hides every shorter match
// from the DFA matcher. The DFA matcher gets its own code, compiled without that, on first use.
void TRegex::EnsureDfaCode() const {
  if (FDfaRegex) return;
  const char* error = nullptr;
  int offset = 0;
  FDfaRegex = PcreCompile(FPattern.c_str(), CompileOptionBits(FOptions) | PCRE_NO_AUTO_POSSESS,
                          &error, &offset, FLocaleInfo->CharTable());
  if (!FDfaRegex) throw ERegexException(error ? error : "PCRE_ERROR_NULL");
  if (FRegExtra) {
    error = nullptr;
    FDfaExtra = PcreStudy(FDfaRegex, 0, &error);
    if (error) throw ERegexException("Failed to study pattern'" + FPattern + "' : " + error);
  }
}

IDfaMatchCollectionPtr TRegex::DfaMatch(std::string_view input, std::int32_t start,
                                        TRegMatchOptions options) const {
  auto subject = std::make_shared<const std::string>(input);
  if (start < 0 || static_cast<std::size_t>(start) > input.size())
    return std::make_shared<TDfaMatchCollection>(subject, TOVector{});
  const int length = input.size() > static_cast<std::size_t>(INT_MAX / 2 - 1)
                         ? (RaisePcreError(PCRE_ERROR_BADLENGTH), 0)
                         : static_cast<int>(input.size());
  const int vectorSize = std::max(2 * (length - start + 1), 10);
  TOVector offsets(static_cast<std::size_t>(vectorSize));
  TOVector workspace(static_cast<std::size_t>(std::max(vectorSize, 100)));
  int rc;
  {
    PcreLockScope lock;
    if (FGeneration != PcreLibraryGeneration()) {
      rc = PCRE_ERROR_NOMATCH;
    } else {
      EnsureDfaCode();
      // The DFA matcher does not backtrack and refuses match limits; it gets the study data
      // only.
      rc = PcreDfaExec(FDfaRegex, FDfaExtra, subject->data(), length, start, MatchOptionBits(options),
                       offsets.data(), vectorSize, workspace.data(),
                       static_cast<int>(workspace.size()));
    }
  }
  if (rc >= 1)
    offsets.resize(static_cast<std::size_t>(2 * rc));
  else if (rc == PCRE_ERROR_NOMATCH)
    offsets.clear();
  else if (rc < 0)
    RaisePcreError(rc);
  return std::make_shared<TDfaMatchCollection>(std::move(subject), std::move(offsets));
}

}  // namespace cadrelle
