#include "model/rules/param_texts.h"

#include "foundation/languages/multi_languages.h"
#include "foundation/objectmodel/object_names.h"
#include "model/rules/model_base.h"
#include "support/objects/class_registry.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"

namespace cadrelle {

namespace {

// The names never written as pairs of triggers and agents, compared with case.
constexpr std::string_view kExcludedNames[] = {"Changed",        "Enabled",    "OwnStorageFileName",
                                               "OwnStorageCryptKey", "native_element", "item_index",
                                               "processed"};

bool IsBlankOrControl(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20; }

// The hook libraries refuse a whole descriptor that nests deeper than kMaxDescriptorNesting; a
// rule text already nests a few levels around a value, so a value may nest this deep at most.
constexpr int kMaxFreeTextNesting = kMaxDescriptorNesting / 4;

}  // namespace

void AppendPair(std::string& text, std::string_view key, std::string_view value) {
  text += '\\';
  text += key;
  text += '=';
  text += value;
}

bool BracesBalance(std::string_view text) noexcept {
  std::size_t depth = 0;
  for (char c : text) {
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth == 0) return false;
      --depth;
    }
  }
  return depth == 0;
}

FreeTextForm FreeTextFormOf(std::string_view value) noexcept {
  if (value.empty()) return FreeTextForm::AsItIs;
  bool cuts = false;
  for (const char c : value) cuts = cuts || c == '\\' || c == '=' || c == '{' || c == '}';
  const bool trimmed = IsBlankOrControl(value.front()) || IsBlankOrControl(value.back());
  if (!cuts && !trimmed) return FreeTextForm::AsItIs;
  return BracesBalance(value) && BraceDepth(value) < kMaxFreeTextNesting ? FreeTextForm::InBraces
                                                                         : FreeTextForm::Refused;
}

bool AppendFreeTextPair(std::string& text, std::string_view key, std::string_view value,
                        TModelBaseObject* owner) {
  switch (FreeTextFormOf(value)) {
    case FreeTextForm::AsItIs:
      AppendPair(text, key, value);
      return true;
    case FreeTextForm::InBraces:
      AppendPair(text, key, Braced(value));
      return true;
    case FreeTextForm::Refused:
      break;
  }
  if (owner) LogModelEvent(*owner, "ParamTextValueLeftOut", {key, "unbalanced braces"});
  return false;
}

bool IsExcludedParamName(std::string_view name) noexcept {
  for (const std::string_view excluded : kExcludedNames)
    if (excluded == name) return true;
  return false;
}

void AppendParamPairs(TModelBaseObject& object, std::string& text, bool captionAsHex,
                      std::string_view leftOut) {
  const TParamsArray& params = object.Params();
  for (int i = 0; i < params.GetCount(); ++i) {
    const TBOMParam& param = params[i];
    if (IsExcludedParamName(param.Name) || (!leftOut.empty() && param.Name == leftOut)) continue;
    std::string value;
    try {
      value = param.Value.ToAnsi();
    } catch (const ConversionError&) {
      continue;  // objects and other values without a text form have no pair
    }
    if (captionAsHex && SameNameNoCase(param.Name, "Caption"))
      AppendPair(text, param.Name, AnsiBytesToHex(value));
    else
      AppendFreeTextPair(text, param.Name, value, &object);
  }
}

std::string LanguageTextHex(std::wstring_view id) {
  return StringToHex(GetLanguageString(id, L""));
}

std::string LocalizedParamsValue(std::string_view actionType) {
  const TMultiLanguages* manager = GetLanguageManager();
  if (!manager) return {};
  const std::wstring* list =
      manager->Strings.Find(L"Action_" + AnsiToWide(actionType) + L"_LocalizedParams");
  if (!list) return {};
  TTwoArrayOfString pairs;
  SplitNameValueList(*list, pairs, L';', L'=');
  std::string packed;
  for (const auto& pair : pairs) {
    const std::string name = WideToAnsi(ExpandLanguageMacros(pair.name, false));
    const std::string value = WideToAnsi(ExpandLanguageMacros(pair.value, false));
    packed += PackValues({name, value});
  }
  return Braced(AnsiBytesToHex(packed));
}

std::string Braced(std::string_view text) {
  std::string braced;
  braced.reserve(text.size() + 2);
  braced += '{';
  braced += text;
  braced += '}';
  return braced;
}

std::string BoolText(bool value) { return value ? "-1" : "0"; }

}  // namespace cadrelle
