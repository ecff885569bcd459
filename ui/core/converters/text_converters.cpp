#include "ui/core/converters/text_converters.h"

#include <cwctype>

#include "foundation/base/paths.h"
#include "support/text/brace_lists.h"
#include "support/text/hex_text.h"
#include "ui/core/converters/converter_services.h"

namespace cadrelle {

namespace {

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

std::optional<std::string> DecodePairs(std::wstring_view hex, std::size_t group) {
  if (hex.size() % group != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

std::wstring EncodeWide(std::wstring_view text) {
  const std::string hex = WideBytesToHex(text);
  return std::wstring(hex.begin(), hex.end());
}

std::string AnsiTextOf(const Value& value) {
  try {
    return value.ToAnsi();
  } catch (const ConversionError&) {
    return std::string();
  }
}

bool IsShellItemEntry(std::wstring_view text) { return text.find(L"\\pidl=") != text.npos; }

}  // namespace

std::optional<std::string> DecodeHexBytes(std::wstring_view hex) { return DecodePairs(hex, 2); }

std::optional<std::wstring> DecodeHexWide(std::wstring_view hex) {
  const std::optional<std::string> bytes = DecodePairs(hex, 4);
  if (!bytes) return std::nullopt;
  std::wstring text;
  text.reserve(bytes->size() / 2);
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2)
    text.push_back(static_cast<wchar_t>(static_cast<unsigned char>((*bytes)[i]) |
                                        (static_cast<unsigned char>((*bytes)[i + 1]) << 8)));
  return text;
}

// ------------------------------------------------------------- file_folders_path_converter

void TUIFileFoldersPathConverter::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "file_folders_path_converter";
  AddParam("ConvertMode", Value(std::string("-undefined-")), kParamPersistable);
}

void TUIFileFoldersPathConverter::Convert(const Value& value, Value& result) {
  const std::wstring mode = Mode();
  const std::wstring text = TextOf(value);
  if (mode == L"path_check") {
    result = Value(text != kFolderSeparatorEntry && !IsShellItemEntry(text));
    return;
  }
  if (text.empty() || text == kFolderSeparatorEntry) {
    result = value;
    return;
  }
  auto decode = [](std::wstring_view hex) { return Value(DecodeHexWide(hex).value_or(std::wstring())); };
  if (mode == L"caption_decode") {
    result = decode(text);
  } else if (mode == L"caption_encode") {
    result = Value(EncodeWide(text));
  } else if (mode == L"path_decode") {
    if (IsShellItemEntry(text)) {
      std::wstring caption;
      GetListValue(std::wstring_view(RemoveOuterBraces(std::wstring_view(text))), L"Caption",
                   L'\\', L'=', caption);
      result = decode(caption);
    } else {
      result = decode(text);
    }
  } else if (mode == L"path_encode") {
    const std::wstring stored = TextOf(result);
    if (stored != kFolderSeparatorEntry && !IsShellItemEntry(stored))
      result = Value(EncodeWide(text));
  }
}

// ---------------------------------------------------------------------------------- str_to_hex

void TUIStrToHex::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "str_to_hex";
  AddParam("ConvertMode", Value(std::string("-undefined-")), kParamPersistable);
}

void TUIStrToHex::Convert(const Value& value, Value& result) {
  const std::wstring mode = Mode();
  if (SameTextNoCase(mode, L"str_to_hex")) {
    result = Value(AnsiBytesToHex(AnsiTextOf(value)));
  } else if (SameTextNoCase(mode, L"hex_to_str")) {
    result = Value(DecodeHexBytes(TextOf(value)).value_or(std::string()));
  } else if (SameTextNoCase(mode, L"wide_str_to_hex")) {
    result = Value(EncodeWide(TextOf(value)));
  } else if (SameTextNoCase(mode, L"hex_to_wide_str")) {
    result = Value(DecodeHexWide(TextOf(value)).value_or(std::wstring()));
  }
}

// ----------------------------------------------------------------------------------- file_path

void TUIFilePath::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "file_path";
  AddParam("ConvertMode", Value(std::string("-undefined-")), kParamPersistable);
}

void TUIFilePath::Convert(const Value& value, Value& result) {
  const std::wstring mode = Mode();
  const std::wstring path = TextOf(value);
  if (SameTextNoCase(mode, L"cut_program_path")) {
    const std::wstring folder = GetConverterServices().programFolder();
    if (folder.empty()) {
      result = Value(path);
      return;
    }
    std::wstring upperPath(path), upperFolder(folder), out;
    for (wchar_t& c : upperPath) c = static_cast<wchar_t>(std::towupper(c));
    for (wchar_t& c : upperFolder) c = static_cast<wchar_t>(std::towupper(c));
    std::size_t from = 0;
    for (std::size_t at; (at = upperPath.find(upperFolder, from)) != std::wstring::npos;
         from = at + folder.size())
      out += path.substr(from, at - from);
    out += path.substr(from);
    result = Value(out);
  } else if (SameTextNoCase(mode, L"extract_file_name")) {
    result = Value(ExtractFileNameW(path));
  } else if (SameTextNoCase(mode, L"extract_file_path")) {
    result = Value(ExtractFilePathW(path));
  } else if (SameTextNoCase(mode, L"extract_file_ext")) {
    const std::size_t dot = path.find_last_of(L".\\:");
    result = Value(dot != std::wstring::npos && path[dot] == L'.' ? path.substr(dot)
                                                                  : std::wstring());
  }
}

}  // namespace cadrelle
