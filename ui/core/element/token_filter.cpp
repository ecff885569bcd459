#include "ui/core/element/token_filter.h"

#include <string>

namespace cadrelle {

bool PassesTokenFilter(std::wstring_view mode, std::wstring_view tokens, std::wstring_view value) {
  std::wstring list = L";";
  list.append(tokens).append(L";");
  std::wstring token = L";";
  token.append(value).append(L";");
  const bool found = list.find(token) != std::wstring::npos;
  return mode == L"accept" ? found : !found;
}

}  // namespace cadrelle
