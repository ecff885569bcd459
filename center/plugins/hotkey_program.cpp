#include "center/plugins/hotkey_program.h"

#include <shellapi.h>

#include <array>
#include <cwchar>
#include <cwctype>

#include "model/options/option_params.h"
#include "support/os/child_process.h"
#include "support/os/version_flags.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"
#include "support/windows/process_path.h"
#include "support/windows/window_class.h"
#include "support/windows/window_text.h"

namespace cadrelle::center {
namespace {

constexpr UINT kCaptionTimeoutMs = 100;

// Characters after which a command interpreter or the argument parser would read an
// argument differently than it stands.
bool NeedsQuotes(wchar_t c) { return std::wcschr(L" \t\"&|<>^()%!,;=", c) != nullptr; }

std::wstring Hex8(std::uint32_t value) {
  wchar_t text[16] = {};
  std::swprintf(text, 16, L"%08X", static_cast<unsigned>(value));
  return text;
}

enum class Macro { Hwnd, HwndX, Class, Caption, FileName, Pid, Tid, PidX, TidX };

struct MacroName {
  std::wstring_view name;
  Macro macro;
};

constexpr std::array<MacroName, 9> kMacros{{{L"%hwnd%", Macro::Hwnd},
                                             {L"%hwndx%", Macro::HwndX},
                                             {L"%class%", Macro::Class},
                                             {L"%caption%", Macro::Caption},
                                             {L"%filename%", Macro::FileName},
                                             {L"%pid%", Macro::Pid},
                                             {L"%tid%", Macro::Tid},
                                             {L"%pidx%", Macro::PidX},
                                             {L"%tidx%", Macro::TidX}}};

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
  }
  return true;
}

bool IsWindowText(Macro macro) { return macro == Macro::Class || macro == Macro::Caption || macro == Macro::FileName; }

std::wstring WindowText(Macro macro, HWND window) {
  switch (macro) {
    case Macro::Class: return GetNormalizedClassName(window);
    case Macro::Caption: return GetWindowTextTimeoutW(window, kCaptionTimeoutMs);
    case Macro::FileName: return GetWindowProcessPath(window, true);
    default: return {};
  }
}

// A window text inside an argument the params already quote ("%caption%", as documents of
// older versions hold them): written so that the argument parser reads it back as it stands
// within those quotes. closesQuote: the params' quote follows the value at once.
std::wstring InsideQuotes(std::wstring_view value, bool closesQuote) {
  std::wstring clean;
  for (const wchar_t c : value)
    if (c >= 0x20 && c != 0x7F) clean += c;
  return EscapeInsideQuotes(clean, closesQuote);
}

std::wstring MacroValue(Macro macro, HWND window) {
  if (IsWindowText(macro)) return QuoteMacroValue(WindowText(macro, window));
  const std::uint32_t handle = PackedHandle(window);
  DWORD processId = 0;
  const DWORD threadId = ::GetWindowThreadProcessId(window, &processId);
  switch (macro) {
    case Macro::Hwnd: return std::to_wstring(handle);
    case Macro::HwndX: return Hex8(handle);
    case Macro::Pid: return std::to_wstring(processId);
    case Macro::Tid: return std::to_wstring(threadId);
    case Macro::PidX: return Hex8(processId);
    case Macro::TidX: return Hex8(threadId);
    default: break;  // the window texts, above
  }
  return {};
}

}  // namespace

std::wstring QuoteMacroValue(std::wstring_view value) {
  std::wstring clean;
  clean.reserve(value.size());
  bool quote = value.empty();
  for (const wchar_t c : value) {
    if (c < 0x20 || c == 0x7F) continue;
    if (NeedsQuotes(c)) quote = true;
    clean += c;
  }
  if (clean.empty()) quote = true;
  return quote ? QuoteArgumentAlways(clean) : clean;
}

std::wstring ExpandWindowMacros(std::wstring_view params, HWND window) {
  std::wstring out;
  out.reserve(params.size());
  std::size_t at = 0;
  // Whether the params have opened a quoted argument here, as the argument parser reads them
  // (a quote after an odd number of backslashes is a character, not a quote).
  bool quoted = false;
  std::size_t backslashes = 0;
  while (at < params.size()) {
    const wchar_t c = params[at];
    if (c == L'%') {
      const std::wstring_view rest = params.substr(at);
      bool replaced = false;
      for (const MacroName& macro : kMacros) {
        if (StartsWithNoCase(rest, macro.name)) {
          at += macro.name.size();
          if (quoted && IsWindowText(macro.macro))
            out += InsideQuotes(WindowText(macro.macro, window), at < params.size() && params[at] == L'"');
          else
            out += MacroValue(macro.macro, window);
          replaced = true;
          break;
        }
      }
      if (replaced) {
        backslashes = 0;
        continue;
      }
    }
    if (c == L'"' && backslashes % 2 == 0) quoted = !quoted;
    backslashes = c == L'\\' ? backslashes + 1 : 0;
    out += c;
    ++at;
  }
  return out;
}

std::wstring DecodeStoredText(std::string_view hex) {
  std::string bytes = HexToAnsiBytes(hex);
  // Decoding stops at the first pair that is not hexadecimal: the zero bytes after it end the
  // text.
  if (const std::size_t end = bytes.find('\0'); end != std::string::npos) bytes.resize(end);
  return AnsiToWide(bytes);
}

bool ReadHotkeyProgram(IBOMObject& item, HWND window, HotkeyProgram& program) {
  program.filename = DecodeStoredText(OptionText(item, "filename", ""));
  if (program.filename.empty()) return false;
  program.path = DecodeStoredText(OptionText(item, "path", ""));
  program.params = DecodeStoredText(OptionText(item, "params", ""));
  program.show = OptionInt(item, "show_command", SW_SHOWNORMAL);
  program.verb = AnsiToWide(OptionText(item, "verb", "open"));
  if (OSFlags().IsWin7OrGreater && _wcsicmp(program.verb.c_str(), L"runas") == 0) program.verb = L"runasuser";
  if (!program.params.empty() && window && ::IsWindow(window)) program.params = ExpandWindowMacros(program.params, window);
  return true;
}

bool RunHotkeyProgram(IBOMObject& item, HWND window) noexcept {
  try {
    HotkeyProgram program;
    if (!ReadHotkeyProgram(item, window, program)) return false;
    const HINSTANCE result =
        ::ShellExecuteW(nullptr, program.verb.empty() ? nullptr : program.verb.c_str(), program.filename.c_str(),
                        program.params.empty() ? nullptr : program.params.c_str(),
                        program.path.empty() ? nullptr : program.path.c_str(), program.show);
    return reinterpret_cast<INT_PTR>(result) > 32;
  } catch (...) {
    return false;
  }
}

}  // namespace cadrelle::center
