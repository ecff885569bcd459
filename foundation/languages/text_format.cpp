#include "foundation/languages/text_format.h"

#include "foundation/languages/multi_languages.h"

namespace cadrelle {

std::wstring FormatText(std::wstring_view format, std::initializer_list<TextArgument> arguments) {
  std::wstring result;
  result.reserve(format.size());
  auto next = arguments.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    const wchar_t c = format[i];
    if (c != L'%' || i + 1 >= format.size() || next == arguments.end()) {
      result += c;
      continue;
    }
    const wchar_t kind = format[i + 1];
    if (kind == L'd' && std::holds_alternative<std::int64_t>(*next)) {
      result += std::to_wstring(std::get<std::int64_t>(*next++));
      ++i;
    } else if (kind == L's' && std::holds_alternative<std::wstring_view>(*next)) {
      result += std::get<std::wstring_view>(*next++);
      ++i;
    } else {
      result += c;
    }
  }
  return result;
}

std::wstring FormatLanguageText(std::wstring_view id, std::wstring_view defaultText,
                                std::initializer_list<TextArgument> arguments) {
  return FormatText(GetLanguageString(id, defaultText), arguments);
}

}  // namespace cadrelle
