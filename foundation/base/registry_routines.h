#pragma once
// One-call registry helpers: each opens the key for the call only. Booleans are stored as
// REG_DWORD (non-zero reads as true). Every helper answers false when a system call fails.
#include <windows.h>

#include <string>
#include <string_view>

namespace cadrelle {

// Open the key read-only; false (and `value` untouched) when the key or the value is missing,
// has another type or cannot be read.
bool RegistryReadBool(HKEY root, std::wstring_view key, std::wstring_view name, bool& value);
bool RegistryReadString(HKEY root, std::wstring_view key, std::wstring_view name,
                        std::wstring& value);

// Open the key, creating it when missing; false when opening or writing fails.
bool RegistryWriteBool(HKEY root, std::wstring_view key, std::wstring_view name, bool value);
bool RegistryWriteString(HKEY root, std::wstring_view key, std::wstring_view name,
                         std::wstring_view value);
// Opens the key (creating it when missing) and deletes the value; false on failure,
// including when the value does not exist.
bool RegistryDeleteValue(HKEY root, std::wstring_view key, std::wstring_view name);

}  // namespace cadrelle
