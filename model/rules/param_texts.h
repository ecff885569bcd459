#pragma once
// Writing the parameter texts from which the hook libraries build a rule's live actions,
// triggers and agents: backslash descriptors ("\" key "=" value), read back by splitting at
// "\" outside braces and at the first "=", with one pair of outer braces taken off a value.
// The descriptor has no escape character, so a value is safe only as the reader will cut it:
// free texts (what a user or a document chose) go through AppendFreeTextPair, which keeps a
// value that could cut its pair inside braces and leaves out one whose braces do not balance.
// docs/rule-publication.md.
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

class TModelBaseObject;

// "\" + key + "=" + value, the value as it is: numbers, booleans, hex texts and the nested
// descriptors this code builds itself.
void AppendPair(std::string& text, std::string_view key, std::string_view value);

// How a free text must be written: as it is; inside one pair of braces (it holds "\", "=",
// "{" or "}", or begins or ends with a blank or control character that the reader would trim);
// or not at all (its braces do not balance, so no pair of braces can hold it, or they nest so
// deep that the hook libraries would refuse the whole rule).
enum class FreeTextForm { AsItIs, InBraces, Refused };
FreeTextForm FreeTextFormOf(std::string_view value) noexcept;
// Every "}" closes an earlier "{" and every "{" is closed.
bool BracesBalance(std::string_view text) noexcept;
// Appends the pair in its form. A refused value appends nothing, logs a line for the object
// (when given) and answers false.
bool AppendFreeTextPair(std::string& text, std::string_view key, std::string_view value,
                        TModelBaseObject* owner);

// The names never written as pairs of triggers and agents.
bool IsExcludedParamName(std::string_view name) noexcept;
// A pair for every param of the object, in param order, except the excluded names and
// values without a text form; with captionAsHex the value of "Caption" (any case) as the hex
// of its bytes; the param named leftOut (exact case) is left for the caller to write.
void AppendParamPairs(TModelBaseObject& object, std::string& text, bool captionAsHex,
                      std::string_view leftOut = {});

// The hex of the language string's ANSI bytes (empty without such a string).
std::string LanguageTextHex(std::wstring_view id);
// The value of the pair localized_params of an action of that type: "{" + hex of the packed
// (name, value) texts of the language string "Action_" + type + "_LocalizedParams" + "}";
// empty when the language file has no such string.
std::string LocalizedParamsValue(std::string_view actionType);

// The text inside one pair of braces.
std::string Braced(std::string_view text);
// A boolean param as the texts "-1" and "0".
std::string BoolText(bool value);

}  // namespace cadrelle
