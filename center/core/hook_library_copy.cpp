#include "center/core/hook_library_copy.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "support/os/hook_library_files.h"

namespace cadrelle::center {
namespace {

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Read access for us and for every loader, no writing, renaming or deleting for anyone.
win::FileHandle OpenHeld(const std::wstring& path) {
  return win::FileHandle(
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool ReadFull(HANDLE file, char* buffer, DWORD size, DWORD& got) {
  got = 0;
  while (got < size) {
    DWORD n = 0;
    if (!::ReadFile(file, buffer + got, size - got, &n, nullptr)) return false;
    if (n == 0) break;
    got += n;
  }
  return true;
}

}  // namespace

bool FileMatchesHeldCopy(const std::wstring& sourcePath, HANDLE held) {
  if (!held || held == INVALID_HANDLE_VALUE) return false;
  win::FileHandle source(::CreateFileW(sourcePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER sourceSize{}, heldSize{};
  if (!source || !::GetFileSizeEx(source.get(), &sourceSize) || !::GetFileSizeEx(held, &heldSize) ||
      sourceSize.QuadPart != heldSize.QuadPart)
    return false;
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(held, start, nullptr, FILE_BEGIN)) return false;
  constexpr DWORD kBlock = 64 * 1024;
  std::vector<char> a(kBlock), b(kBlock);
  for (;;) {
    DWORD gotA = 0, gotB = 0;
    if (!ReadFull(source.get(), a.data(), kBlock, gotA) || !ReadFull(held, b.data(), kBlock, gotB)) return false;
    if (gotA != gotB || std::memcmp(a.data(), b.data(), gotA) != 0) return false;
    if (gotA < kBlock) return true;
  }
}

bool PrepareHookLibraryCopy(const std::wstring& programFolder, std::wstring_view fileName, std::wstring& path,
                            win::FileHandle& readHandle) {
  readHandle.reset();
  const std::wstring source = programFolder + std::wstring(fileName);
  path = HookLibraryCopyPath(fileName);
  if (path.empty()) {  // no usable temporary folder: as when the copy fails
    path = source;
    return true;
  }
  if (FileExists(path)) {
    readHandle = OpenHeld(path);
    if (readHandle && FileMatchesHeldCopy(source, readHandle.get())) return true;
    readHandle.reset();
    if (!::DeleteFileW(path.c_str())) return false;
    // Deleted but still there: another process holds it open and it goes only when they
    // let go, so it cannot be replaced now.
    if (FileExists(path)) return false;
  }
  if (!::CopyFileW(source.c_str(), path.c_str(), FALSE)) {
    path = source;
    return true;
  }
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  readHandle = OpenHeld(path);
  return readHandle && FileMatchesHeldCopy(source, readHandle.get());
}

}  // namespace cadrelle::center
