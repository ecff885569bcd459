#pragma once
// How one option is kept as a registry value: the data type of each option type, and long
// texts moved out of the registry into a file of the configuration folder
// ("RegistryRedirection\<name>.ini", referred to by the registry text "@" + that relative
// path). Reading and writing never raise: what cannot be read is reported as nothing read,
// what cannot be written leaves the registry as it was. See docs/options.md.
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/value/value.h"

namespace cadrelle {

// The texts "Bool", "Integer", "Float", "String", "DateTime", "Time", "Currency" (any case);
// None for the empty text (the option has no registry value), Unknown for anything else.
enum class RegistryOptionType { None, Bool, Integer, Float, String, DateTime, Time, Currency,
                                Unknown };
RegistryOptionType RegistryOptionTypeFromText(std::string_view text);

// "HKEY_LOCAL_MACHINE" (any case) selects that root; any other text HKEY_CURRENT_USER.
HKEY RegistryRootFromText(std::string_view text);

// Texts longer than this many bytes (in the ANSI code page) go to a redirection file.
inline constexpr std::size_t kRegistryRedirectionLimit = 2048;
inline constexpr wchar_t kRegistryRedirectionFolder[] = L"RegistryRedirection";

struct RegistryOptionPlace {
  HKEY root = HKEY_CURRENT_USER;
  std::wstring key;        // below the root
  std::wstring valueName;  // also names the redirection file
  std::wstring configFolder;  // with a trailing backslash
};

// "RegistryRedirection\<value name>.ini", relative to the configuration folder.
std::wstring RedirectionReference(const RegistryOptionPlace& place);

// The value as its type reads it, or nothing: key or value missing, stored data of another
// type or size, an unknown or empty type, any registry error. A String that begins with "@"
// names a file of the configuration folder whose text is the value (the text as stored when
// that file does not exist or the name leads out of the folder, an empty text when it cannot
// be read).
std::optional<Value> ReadRegistryOption(RegistryOptionType type,
                                        const RegistryOptionPlace& place);

// Writes the value (creating the key when missing); false when nothing or not all was written:
// an empty value, an unknown or empty type, a value that does not convert, a registry or file
// error. A String over the limit is written to its redirection file first and the registry
// then gets the "@" reference (not possible without a configuration folder or for a value name
// that is no plain file name); a shorter one replaces a redirected value and removes the file.
bool WriteRegistryOption(RegistryOptionType type, const RegistryOptionPlace& place,
                         const Value& value);

}  // namespace cadrelle
