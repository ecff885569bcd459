#include "foundation/base/shell_routines.h"

#include <vector>

#include "foundation/base/paths.h"
#include "support/os/version_flags.h"
#include "support/text/hex_text.h"
#include "support/win/com_ptr.h"

namespace cadrelle {

std::wstring GetTempFolder() {
  wchar_t buffer[MAX_PATH + 2];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH + 1) return {};
  return IncludeTrailingBackslashW(std::wstring(buffer, n));
}

bool FolderExists(std::wstring_view path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(std::wstring(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring ExpandEnvStr(std::wstring_view text) {
  const std::wstring input(text);
  DWORD size = ExpandEnvironmentStringsW(input.c_str(), nullptr, 0);
  for (int attempt = 0; size != 0 && attempt < 4; ++attempt) {
    std::vector<wchar_t> buffer(size);
    const DWORD n = ExpandEnvironmentStringsW(input.c_str(), buffer.data(), size);
    if (n == 0) break;
    if (n <= size) return std::wstring(buffer.data());
    size = n;
  }
  return input;
}

namespace {

// The shell's stream routines for item lists are exported by ordinal only.
using SaveToStreamFn = HRESULT(WINAPI*)(IStream*, LPCITEMIDLIST);
using LoadFromStreamFn = HRESULT(WINAPI*)(IStream*, LPITEMIDLIST*);

FARPROC Shell32Ordinal(WORD ordinal) {
  HMODULE shell = GetModuleHandleW(L"shell32.dll");
  if (!shell) shell = LoadLibraryW(L"shell32.dll");  // stays loaded: the process uses it
  return shell ? GetProcAddress(shell, MAKEINTRESOURCEA(ordinal)) : nullptr;
}

win::ComPtr<IStream> NewMemoryStream() {
  win::ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return {};
  return stream;
}

}  // namespace

std::string IDListToHex(PCIDLIST_ABSOLUTE idList) {
  try {
    static const auto save = reinterpret_cast<SaveToStreamFn>(Shell32Ordinal(27));
    if (!save || !idList) return {};
    auto stream = NewMemoryStream();
    if (!stream || FAILED(save(stream.get(), idList))) return {};
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > 0x10000000) return {};
    std::string bytes(static_cast<std::size_t>(stat.cbSize.QuadPart), '\0');
    LARGE_INTEGER zero{};
    ULONG read = 0;
    if (FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)) ||
        FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read))) {
      return {};
    }
    bytes.resize(read);
    return AnsiBytesToHex(bytes);
  } catch (...) {
    return {};
  }
}

PIDLIST_ABSOLUTE HexToIDList(std::string_view hex) {
  try {
    // Windows 7 moved the loader to another ordinal; the old one serves older systems and
    // hosts that lack the new one.
    static const auto load = [] {
      FARPROC fn = IsWindowsVersionOrGreater(6, 1) ? Shell32Ordinal(846) : nullptr;
      return reinterpret_cast<LoadFromStreamFn>(fn ? fn : Shell32Ordinal(26));
    }();
    if (!load) return nullptr;
    const std::string bytes = HexToAnsiBytes(hex);
    auto stream = NewMemoryStream();
    if (!stream) return nullptr;
    ULONG written = 0;
    LARGE_INTEGER zero{};
    if (FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) ||
        FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr))) {
      return nullptr;
    }
    LPITEMIDLIST list = nullptr;
    if (FAILED(load(stream.get(), &list))) return nullptr;
    return list;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace cadrelle
