#pragma once
// A content accessor that shows the items whose tested text contains every word of a search
// text, in any order ("bomuitextfilteraccessor"). Rules: docs/proxies.md.
#include <string>
#include <vector>

#include "ui/core/proxy/content_accessor.h"

namespace cadrelle {

class TUITextFilterAccessor : public TUIAdvancedContentAccessor {
 public:
  // ValueToCheck, trimmed, is the search text: empty, the answer is EmptyStringMatches
  // (default false); else its words (split at spaces) must each occur in the item's ParamName
  // text, letter case ignored unless CaseSensitive is true.
  bool FilterAccepts(IUIElement* item) override;

 protected:
  void Initialize() override;
  // The search picks the list's rows; below a row everything shows (a cell that reads a
  // sub-object of a matching rule must find it, whatever the sub-object is named).
  void PrepareWrapper(TUIAdvancedContentAccessor& wrapper) override;

 private:
  // The search's words, made again only when the search or its case rule changes: a list
  // asks about each of its thousand items in turn.
  const std::vector<std::wstring>& SearchWords(bool caseSensitive);

  std::wstring searchText_;
  bool searchCaseSensitive_ = false;
  bool searchReady_ = false;
  std::vector<std::wstring> searchWords_;
};

}  // namespace cadrelle
