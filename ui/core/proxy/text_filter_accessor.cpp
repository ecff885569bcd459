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

bool TUITextFilterAccessor::FilterAccepts(IUIElement* item) {
  if (!item) return false;
  std::wstring search = Trimmed(ParamWide(this, "ValueToCheck", L""));
  if (search.empty()) return ParamBool(this, "EmptyStringMatches", false);
  std::wstring value = ParamWide(item, ParamText(this, "ParamName", kUndefinedName), L"");
  if (!ParamBool(this, "CaseSensitive", false)) {
    LowerCase(search);
    LowerCase(value);
  }
  for (std::size_t start = 0; start < search.size();) {
    std::size_t end = search.find(L' ', start);
    if (end == std::wstring::npos) end = search.size();
    if (end > start && value.find(search.substr(start, end - start)) == std::wstring::npos)
      return false;
    start = end + 1;
  }
  return true;
}

}  // namespace cadrelle
