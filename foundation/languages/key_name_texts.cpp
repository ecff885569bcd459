#include "foundation/languages/key_name_texts.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/languages/multi_languages.h"
#include "support/keys/key_names.h"

namespace cadrelle {

void ApplyLanguageKeyNames(const TMLStrings& strings) {
  std::vector<std::pair<unsigned, std::wstring>> texts;
  for (unsigned key = 1; key <= 0xFF; ++key) {
    const std::wstring* text = strings.Find(L"KEY_" + std::to_wstring(key));
    if (text && !text->empty()) texts.emplace_back(key, ExpandLanguageMacros(*text, true));
  }
  SetKeyNameTexts(std::move(texts));
}

}  // namespace cadrelle
