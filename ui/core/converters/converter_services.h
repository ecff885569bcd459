#pragma once
// What converters use of parts of the program that live outside the window-free core: the
// language texts, the pixels per inch of the window that holds an element, the UI font size,
// the program folder and the user's decimal separator. Each has a working default (no
// language loaded: ids give their default texts; system DPI; 8 points; the executable's
// folder; the user locale's separator); the program replaces them at start-up with its own,
// and tests with fixed ones.
#include <functional>
#include <string>
#include <string_view>

namespace cadrelle {

class IBOMObject;

struct ConverterServices {
  // The current language's string for the id (macros expanded), the default when it has none.
  std::function<std::wstring(std::wstring_view id, std::wstring_view defaultText)> languageString;
  // The text with its "%name%" macros expanded (each language string trimmed when asked).
  std::function<std::wstring(std::wstring_view text, bool trim)> expandLanguageMacros;
  // Pixels per inch of the window that holds the object; the system DPI when none does.
  std::function<int(IBOMObject* object)> pixelsPerInch;
  std::function<int()> uiFontSize;
  // With a trailing backslash.
  std::function<std::wstring()> programFolder;
  std::function<wchar_t()> decimalSeparator;
};

// The process's services (main thread only).
ConverterServices& GetConverterServices();
// Puts every service back to its default.
void ResetConverterServices();

}  // namespace cadrelle
