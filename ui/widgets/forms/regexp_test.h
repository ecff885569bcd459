#pragma once
// What the regular-expression test form lists for a pattern and a sample text: the whole
// match, each group that took part, the texts before and after the match; or one row that
// says there is no match, or where and why the pattern does not compile.
#include <string>
#include <string_view>
#include <vector>

namespace cadrelle::widgets {

struct RegexpTestRow {
  std::wstring type;
  std::wstring text;
};

struct RegexpTestOutcome {
  std::vector<RegexpTestRow> rows;
  bool report = true;    // two columns; false: one text per row (no match, an error)
  int errorOffset = -1;  // where the pattern does not compile (a byte offset), else -1
};

// Pattern and sample are byte texts of the user's code page, as the library reads them.
RegexpTestOutcome TestRegexp(std::string_view pattern, std::string_view sample);

}  // namespace cadrelle::widgets
