#include "foundation/integration/msstyles.h"

#include <vector>

#include "support/os/theme_bindings.h"
#include "support/text/brace_lists.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

namespace {

// A style's text resources are far below this; anything larger is not a style file.
constexpr DWORD kMaxStyleText = 4u << 20;

std::wstring ResourceText(HMODULE module, LPCWSTR name, LPCWSTR type) {
  HRSRC found = ::FindResourceW(module, name, type);
  if (!found) return {};
  const DWORD size = ::SizeofResource(module, found);
  HGLOBAL loaded = ::LoadResource(module, found);
  const auto* data = loaded ? static_cast<const wchar_t*>(::LockResource(loaded)) : nullptr;
  if (!data || size > kMaxStyleText) return {};
  std::wstring text(data, size / sizeof(wchar_t));
  if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  return text;
}

std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::wstring Trim(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

bool StartsWithNoCase(const std::wstring& text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}

// The value of "name=value" when the line's name is `name` (case ignored).
bool ItemValue(const std::wstring& line, std::wstring_view name, std::wstring& value) {
  const std::size_t equals = line.find(L'=');
  if (equals == std::wstring::npos || !SameTextAscii(Trim(line.substr(0, equals)), name)) return false;
  value = Trim(line.substr(equals + 1));
  return true;
}

// Whether one of the ";"-separated names of a list equals `wanted`.
bool ListHas(const std::wstring& list, const std::wstring& wanted) {
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(L';', start);
    if (end == std::wstring::npos) end = list.size();
    if (SameTextAscii(Trim(list.substr(start, end - start)), wanted)) return true;
    start = end + 1;
  }
  return false;
}

// The 1-based number of the first "[File." section that lists both; 1 when none does.
int MatchingFileSection(const std::wstring& themesIni, const std::wstring& colorScheme, const std::wstring& sizeName) {
  int files = 0;
  bool inFile = false;
  bool colorFound = false;
  bool sizeFound = false;
  for (const std::wstring& raw : Lines(themesIni)) {
    const std::wstring line = Trim(raw);
    if (!line.empty() && line[0] == L'[') {
      if (inFile && colorFound && sizeFound) return files;
      inFile = StartsWithNoCase(line, L"[File.");
      if (inFile) ++files;
      colorFound = sizeFound = false;
      continue;
    }
    if (!inFile) continue;
    std::wstring value;
    if (ItemValue(line, L"ColorSchemes", value) && ListHas(value, colorScheme)) colorFound = true;
    if (ItemValue(line, L"Sizes", value) && ListHas(value, sizeName)) sizeFound = true;
  }
  return inFile && colorFound && sizeFound ? files : 1;
}

}  // namespace

HBITMAP LoadStyleFileMinButtonBitmap(const std::wstring& styleFile, const std::wstring& colorScheme,
                                     const std::wstring& sizeName) {
  win::Module style(::LoadLibraryExW(styleFile.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!style) return nullptr;
  const std::wstring themesIni = ResourceText(style.get(), L"THEMES_INI", L"TEXTFILE");
  if (themesIni.empty()) return nullptr;
  const int number = MatchingFileSection(themesIni, colorScheme, sizeName);

  const std::wstring names = ResourceText(style.get(), MAKEINTRESOURCEW(1), L"FILERESNAMES");
  std::wstring schemeName;
  int index = 0;
  for (std::size_t start = 0; start < names.size();) {
    std::size_t end = names.find(L'\0', start);
    if (end == std::wstring::npos) end = names.size();
    if (end > start && ++index == number) {
      schemeName = names.substr(start, end - start);
      break;
    }
    start = end + 1;
  }
  if (schemeName.empty()) return nullptr;

  const std::wstring schemeIni = ResourceText(style.get(), schemeName.c_str(), L"TEXTFILE");
  std::wstring imageFile;
  bool inSection = false;
  for (const std::wstring& raw : Lines(schemeIni)) {
    const std::wstring line = Trim(raw);
    if (!line.empty() && line[0] == L'[') {
      if (inSection) break;
      inSection = SameTextAscii(line, L"[Window.MinButton]");
      continue;
    }
    if (inSection && ItemValue(line, L"ImageFile", imageFile)) break;
  }
  if (imageFile.empty()) return nullptr;
  for (wchar_t& c : imageFile) {
    if (c == L'\\' || c == L'.') c = L'_';
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return static_cast<HBITMAP>(
      ::LoadImageW(style.get(), imageFile.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

HBITMAP LoadThemeMinButtonBitmap(HTHEME theme) {
  if (!ThemesAvailable()) return nullptr;
  using GetThemeBitmapFn = HRESULT(WINAPI*)(HTHEME, int, int, int, ULONG, HBITMAP*);
  if (const auto getThemeBitmap = reinterpret_cast<GetThemeBitmapFn>(ThemeFunction("GetThemeBitmap"))) {
    HBITMAP bitmap = nullptr;
    // The bitmap belongs to the theme data.
    if (SUCCEEDED(getThemeBitmap(theme, 15 /* WP_MINBUTTON */, 0, 0, 1 /* GBF_DIRECT */, &bitmap)) && bitmap)
      return static_cast<HBITMAP>(::CopyImage(bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    return nullptr;
  }
  const auto getName = ThemeApi().GetCurrentThemeName;
  if (!getName) return nullptr;
  wchar_t file[260] = {};
  wchar_t color[256] = {};
  wchar_t size[256] = {};
  if (FAILED(getName(file, 260, color, 256, size, 256))) return nullptr;
  return LoadStyleFileMinButtonBitmap(file, color, size);
}

}  // namespace cadrelle
