#pragma once
// Converters between texts and their stored forms: hex forms of texts and of folder-list
// entries, and parts of file paths.
#include <optional>

#include "ui/core/converters/converter.h"

namespace cadrelle {

// The text of the 25-hyphen separator entry of folder lists.
inline constexpr std::wstring_view kFolderSeparatorEntry = L"-------------------------";

// Strict hex decoding: the whole text must be pairs (ANSI) or quadruples (UTF-16, low byte
// first) of hex digits in either case; nothing otherwise.
std::optional<std::string> DecodeHexBytes(std::wstring_view hex);
std::optional<std::wstring> DecodeHexWide(std::wstring_view hex);

// "file_folders_path_converter": folder entries stored as hex of their UTF-16 form, beside
// separator and shell-item entries that pass through.
class TUIFileFoldersPathConverter : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "str_to_hex": str_to_hex, hex_to_str, wide_str_to_hex, hex_to_wide_str.
class TUIStrToHex : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "file_path": cut_program_path, extract_file_name, extract_file_path, extract_file_ext.
class TUIFilePath : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

}  // namespace cadrelle
