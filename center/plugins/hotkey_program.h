#pragma once
// The program a hot key of the options can start ("action_name" "ShellExecute"): its texts are
// stored as hexadecimal text of their ANSI bytes, and its parameters may name the foreground
// window through macros ("%hwnd%", "%caption%", ...).
#include <windows.h>

#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle::center {

// One argument for a command line as CommandLineToArgvW reads it back: control characters
// are dropped; an argument that is empty or holds a blank, a quote or a character that a
// command interpreter would act on is put in quotes, with quotes escaped and the backslashes
// in front of them (and at the end) doubled.
std::wstring QuoteMacroValue(std::wstring_view value);

// The params with every macro of the window replaced (names in any case): %hwnd% and
// %hwndx% (decimal, 8 hexadecimal digits), %class%, %caption%, %filename%, %pid%, %tid%,
// %pidx%, %tidx%. Texts that come from the window are quoted (QuoteMacroValue); a value is
// never read for macros again, so a caption that holds "%pid%" stays as it is.
std::wstring ExpandWindowMacros(std::wstring_view params, HWND window);

// A stored text decoded: hexadecimal ANSI bytes up to the first pair that is not hexadecimal.
std::wstring DecodeStoredText(std::string_view hex);

// The program of a hot-key item, ready to start.
struct HotkeyProgram {
  std::wstring filename;
  std::wstring path;    // working folder
  std::wstring params;  // macros expanded
  std::wstring verb;
  int show = SW_SHOWNORMAL;
};

// Reads the item's program ("filename", "path", "params", "show_command", "verb"); false
// when it names no file. The params are expanded for the window when it exists; from
// Windows 7 on the verb "runas" becomes "runasuser".
bool ReadHotkeyProgram(IBOMObject& item, HWND window, HotkeyProgram& program);

// Starts the item's program for the window; false when it names none or the start failed.
bool RunHotkeyProgram(IBOMObject& item, HWND window) noexcept;

}  // namespace cadrelle::center
