#include "ui/core/proxy/text_filter_accessor.h"

#include <windows.h>

#include <string>
#include <vector>

#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace {

std::wstring Trimmed(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

void LowerCase(std::wstring& text) {
  if (!text.empty()) ::CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
}

}  // namespace

void TUITextFilterAccessor::Initialize() {
  TUIAdvancedContentAccessor::Initialize();
  typeName_ = "bomuitextfilteraccessor";
  contentItemType_ = "bomuitextfilteraccessor";
}

void TUITextFilterAccessor::PrepareWrapper(TUIAdvancedContentAccessor& wrapper) {
  wrapper.AddParam("ValueToCheck", Value(std::wstring()), 0);
  wrapper.AddParam("EmptyStringMatches", Value(true), 0);
}

const std::vector<std::wstring>& TUITextFilterAccessor::SearchWords(bool caseSensitive) {
  std::wstring text = ParamWide(this, "ValueToCheck", L"");
  if (searchReady_ && caseSensitive == searchCaseSensitive_ && text == searchText_) return searchWords_;
  searchWords_.clear();
  std::wstring search = Trimmed(text);
  if (!caseSensitive) LowerCase(search);
  for (std::size_t start = 0; start < search.size();) {
    std::size_t end = search.find(L' ', start);
    if (end == std::wstring::npos) end = search.size();
    if (end > start) searchWords_.push_back(search.substr(start, end - start));
    start = end + 1;
  }
  searchText_ = std::move(text);
  searchCaseSensitive_ = caseSensitive;
  searchReady_ = true;
  return searchWords_;
}

bool TUITextFilterAccessor::FilterAccepts(IUIElement* item) {
  if (!item) return false;
  const bool caseSensitive = ParamBool(this, "CaseSensitive", false);
  const std::vector<std::wstring>& words = SearchWords(caseSensitive);
  if (words.empty()) return ParamBool(this, "EmptyStringMatches", false);
  std::wstring value = ParamWide(item, ParamText(this, "ParamName", kUndefinedName), L"");
  if (!caseSensitive) LowerCase(value);
  for (const std::wstring& word : words)
    if (value.find(word) == std::wstring::npos) return false;
  return true;
}

}  // namespace cadrelle
