#include "ui/widgets/forms/regexp_test.h"

#include <exception>

#include "foundation/languages/multi_languages.h"
#include "foundation/languages/text_format.h"
#include "support/regex/pcre_library.h"
#include "support/regex/regex.h"
#include "support/text/encoding.h"

namespace cadrelle::widgets {

RegexpTestOutcome TestRegexp(std::string_view pattern, std::string_view sample) {
  RegexpTestOutcome outcome;
  const std::string source(pattern);
  try {
    // Compiled by the library itself first, for its own message and offset.
    const char* error = nullptr;
    int offset = 0;
    // Without the library neither answers; the regular-expression object then says why.
    if (const TPcreH code = PcreCompile(source.c_str(), 0, &error, &offset, nullptr)) {
      PcreFreeEx(code);
    } else if (error) {
      outcome.report = false;
      outcome.errorOffset = offset;
      outcome.rows.push_back({FormatLanguageText(L"RETF_PatternError", L"Error at position %d: %s",
                                                 {std::int64_t{offset}, AnsiToWide(error ? error : "")}),
                              {}});
      return outcome;
    }
    const IRegexPtr regex = NewRegex(source);
    const IMatchPtr match = regex->Match(sample);
    if (!match || !match->GetMatched()) {
      outcome.report = false;
      outcome.rows.push_back({GetLanguageString(L"RETF_NoMatch", L"No match found"), {}});
      return outcome;
    }
    const ICaptureGroupCollectionPtr groups = match->GetGroups();
    outcome.rows.push_back({GetLanguageString(L"RETF_FullMatch", L"Full match"), AnsiToWide(match->GetValue())});
    for (std::int32_t n = 1; n < groups->GetCount(); ++n) {
      const ICaptureGroupPtr group = groups->GetItem(n);
      if (!group || group->GetIndex() == -1) continue;  // did not take part
      outcome.rows.push_back({FormatLanguageText(L"RETF_Group", L"Group #%d", {std::int64_t{n}}), AnsiToWide(group->GetValue())});
    }
    for (const auto& [index, id, fallback] : {std::tuple{-1, L"RETF_BeforeMatch", L"Before the match"},
                                              std::tuple{-2, L"RETF_AfterMatch", L"After the match"}}) {
      const ICaptureGroupPtr part = groups->GetItem(index);
      if (part && part->GetIndex() != -1) outcome.rows.push_back({GetLanguageString(id, fallback), AnsiToWide(part->GetValue())});
    }
  } catch (const std::exception& error) {
    outcome.rows.assign(1, RegexpTestRow{AnsiToWide(error.what()), {}});
    outcome.report = false;
  }
  return outcome;
}

}  // namespace cadrelle::widgets
