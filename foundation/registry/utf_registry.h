#pragma once
// A registry accessor with a current key below a root key, for code that walks keys and reads
// and writes typed values (options kept in the registry, the registry dump of the configuration
// backup). Names and texts are UTF-16 throughout, so they survive any code page. Opening and
// existence tests report failure by their result; reading and writing raise
// ERegistryException with fixed texts. See docs/registry.md.
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cadrelle {

enum class TRegDataType { rdUnknown = 0, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegKeyInfo {
  DWORD NumSubKeys = 0;
  DWORD MaxSubKeyLen = 0;
  DWORD NumValues = 0;
  DWORD MaxValueLen = 0;
  DWORD MaxDataLen = 0;
  FILETIME FileTime{};
};

struct TRegDataInfo {
  TRegDataType RegData = TRegDataType::rdUnknown;
  DWORD DataSize = 0;
};

// "Invalid data type for '<name>'", "Failed to get data for '<name>'", "Failed to set data for
// '<name>'" and "Failed to create key <name>"; what() is the UTF-8 form of Message().
class ERegistryException : public std::runtime_error {
 public:
  explicit ERegistryException(std::wstring message);
  const std::wstring& Message() const noexcept { return message_; }

 private:
  std::wstring message_;
};

// The checked entry for names and texts that arrive as UTF-8 (the backup's registry dump): a
// text that is not well-formed UTF-8, or holds a NUL, raises ERegistryException instead of
// turning into an empty or cut name that would address the base key or another key.
std::wstring RegistryNameFromUtf8(std::string_view name);

class TUTFRegistry {
 public:
  // Root HKEY_CURRENT_USER, access KEY_ALL_ACCESS, no key open.
  TUTFRegistry();
  TUTFRegistry(const TUTFRegistry&) = delete;
  TUTFRegistry& operator=(const TUTFRegistry&) = delete;
  ~TUTFRegistry();

  HKEY RootKey() const noexcept { return rootKey_; }
  // Nothing when unchanged; otherwise closes an owned old root and the current key.
  void SetRootKey(HKEY root);
  // The root is owned (closed when the root changes or this object goes), e.g. a key from
  // RegConnectRegistry.
  void SetCloseRootKey(bool value) noexcept { closeRootKey_ = value; }
  HKEY CurrentKey() const noexcept { return currentKey_; }
  // Path of the current key below the root, without a leading backslash.
  const std::wstring& CurrentPath() const noexcept { return currentPath_; }
  // Used to open and create keys; KEY_READ after any successful OpenKeyReadOnly.
  REGSAM Access() const noexcept { return access_; }
  void SetAccess(REGSAM access) noexcept { access_ = access; }
  bool LazyWrite() const noexcept { return true; }

  // A key starting with "\" is taken below the root, any other below the current key (the
  // root when none is open). With canCreate and a non-empty key the key is created when
  // missing; an empty key opens the base key itself. On success the key becomes current.
  bool OpenKey(std::wstring_view key, bool canCreate);
  bool OpenKeyReadOnly(std::wstring_view key);
  void CloseKey() noexcept;
  // Creates the key (closed again at once); raises "Failed to create key <name>".
  bool CreateKey(std::wstring_view key);
  // Deletes the key with all its subkeys; true when the key itself was deleted. A name that
  // addresses the base key ("", "\\") is refused (false, nothing deleted).
  bool DeleteKey(std::wstring_view key);
  bool KeyExists(std::wstring_view key);
  // The default value and every named value, then every subkey (recursively), are copied to
  // newName, created when missing; then oldName is deleted when asked. Nothing happens when
  // oldName is missing, or newName exists and overwrite is false. Values of size 0 are not
  // copied; a copy error ends the move and what was copied stays. Refused (nothing happens):
  // a name that addresses the base key, and a target that is the source or lies inside it.
  void MoveKey(std::wstring_view oldName, std::wstring_view newName, bool deleteOld,
               bool overwrite);

  bool GetKeyInfo(TRegKeyInfo& info);
  std::vector<std::wstring> GetKeyNames();
  std::vector<std::wstring> GetValueNames();

  bool GetDataInfo(std::wstring_view name, TRegDataInfo& info);
  int GetDataSize(std::wstring_view name);  // -1 when absent
  TRegDataType GetDataType(std::wstring_view name);
  bool ValueExists(std::wstring_view name);
  bool DeleteValue(std::wstring_view name);

  // REG_SZ with its terminator.
  void WriteString(std::wstring_view name, std::wstring_view text);
  // Empty for an absent or empty value; REG_SZ and REG_EXPAND_SZ (not expanded) up to the
  // first NUL; any other type raises.
  std::wstring ReadString(std::wstring_view name);
  void WriteInteger(std::wstring_view name, int32_t value);
  int32_t ReadInteger(std::wstring_view name);  // REG_DWORD only
  // REG_DWORD 1 or 0; any non-zero number reads as true.
  void WriteBool(std::wstring_view name, bool value);
  bool ReadBool(std::wstring_view name);
  void WriteBinaryData(std::wstring_view name, const void* buffer, DWORD size);
  // Bytes read, 0 for an absent value; a type other than REG_BINARY or REG_NONE, or a value
  // larger than size, raises.
  int ReadBinaryData(std::wstring_view name, void* buffer, DWORD size);
  // 8-byte REG_BINARY images; reading anything else (another type or size) raises.
  void WriteFloat(std::wstring_view name, double value);
  double ReadFloat(std::wstring_view name);
  void WriteDateTime(std::wstring_view name, double oleDate);
  double ReadDateTime(std::wstring_view name);
  void WriteCurrency(std::wstring_view name, int64_t scaled);  // ten-thousandths
  int64_t ReadCurrency(std::wstring_view name);

 private:
  HKEY BaseKey(bool relative) const noexcept;
  // The key's path below the root.
  std::wstring FullPath(std::wstring_view key) const;
  HKEY OpenSubKey(std::wstring_view key, REGSAM access);
  void ChangeKey(HKEY key, std::wstring path) noexcept;
  void PutData(std::wstring_view name, const void* buffer, DWORD size, DWORD type);
  // Bytes read; type receives the stored type.
  DWORD GetData(std::wstring_view name, void* buffer, DWORD size, TRegDataType& type);
  void Read8ByteBinary(std::wstring_view name, void* buffer);
  void CopyValues(HKEY source, HKEY target);
  void CopyKeys(HKEY source, HKEY target);

  HKEY rootKey_ = HKEY_CURRENT_USER;
  HKEY currentKey_ = nullptr;
  std::wstring currentPath_;
  bool closeRootKey_ = false;
  REGSAM access_ = KEY_ALL_ACCESS;
};

}  // namespace cadrelle
