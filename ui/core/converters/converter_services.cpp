#include "ui/core/converters/converter_services.h"

#include <windows.h>

#include "foundation/app/app_routines.h"
#include "support/win/scoped_dc.h"

namespace cadrelle {

namespace {

std::wstring DefaultExpand(std::wstring_view text, bool) {
  // Without a language only the doubled "%" has a meaning.
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L'%') ++i;
  }
  return out;
}

int SystemPixelsPerInch(IBOMObject*) {
  win::WindowDc screen(nullptr);
  const int ppi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return ppi > 0 ? ppi : 96;
}

wchar_t UserDecimalSeparator() {
  wchar_t buffer[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) > 0 && buffer[0])
    return buffer[0];
  return L'.';
}

ConverterServices Defaults() {
  ConverterServices s;
  s.languageString = [](std::wstring_view, std::wstring_view def) { return std::wstring(def); };
  s.expandLanguageMacros = DefaultExpand;
  s.pixelsPerInch = SystemPixelsPerInch;
  s.uiFontSize = [] { return 8; };
  s.programFolder = [] { return ProgramFolder(); };
  s.decimalSeparator = UserDecimalSeparator;
  return s;
}

}  // namespace

ConverterServices& GetConverterServices() {
  static ConverterServices services = Defaults();
  return services;
}

void ResetConverterServices() { GetConverterServices() = Defaults(); }

}  // namespace cadrelle
