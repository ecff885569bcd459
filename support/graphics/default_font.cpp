#include "support/graphics/default_font.h"

namespace cadrelle {

namespace default_font {

std::wstring& Name() {
  static std::wstring name;
  return name;
}

int size = kStandardFontSize;

}  // namespace default_font

const std::wstring& DefaultFontName() noexcept { return default_font::Name(); }

void SetDefaultFontName(std::wstring name) {
  if (name.size() > kMaxFontFaceLength) name.resize(kMaxFontFaceLength);
  default_font::Name() = std::move(name);
}

int DefaultFontSize() noexcept { return default_font::size; }
void SetDefaultFontSize(int points) noexcept { default_font::size = points > 0 ? points : kStandardFontSize; }

}  // namespace cadrelle
