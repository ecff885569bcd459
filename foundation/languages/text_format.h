#pragma once
// Fills the placeholders of a language text. Translators write "%d" and "%s" (the file doubles
// the "%", macro expansion halves it); anything else after a "%" is the translator's own text,
// and a wrong or missing argument never reads memory it should not: each "%d" takes the next
// argument when that is a number, each "%s" the next when that is a text, and every other "%"
// (and a placeholder whose argument is missing or of the other kind) stays as written.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace cadrelle {

using TextArgument = std::variant<std::int64_t, std::wstring_view>;

std::wstring FormatText(std::wstring_view format, std::initializer_list<TextArgument> arguments);

// The language text of the id (default when it has none), filled.
std::wstring FormatLanguageText(std::wstring_view id, std::wstring_view defaultText,
                                std::initializer_list<TextArgument> arguments);

}  // namespace cadrelle
