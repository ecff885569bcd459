#include "foundation/backup/zip_archive.h"

#include <algorithm>
#include <vector>

// zip.h first: iowin32.h leans on the declarations it brings.
#include <minizip/zip.h>
#include <minizip/iowin32.h>

#include "foundation/base/paths.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

constexpr DWORD kCopyBlock = 100000;

zip_fileinfo EntryInfo(const SYSTEMTIME& time) {
  zip_fileinfo info{};
  info.tmz_date.tm_sec = time.wSecond;
  info.tmz_date.tm_min = time.wMinute;
  info.tmz_date.tm_hour = time.wHour;
  info.tmz_date.tm_mday = time.wDay;
  info.tmz_date.tm_mon = time.wMonth - 1;
  info.tmz_date.tm_year = time.wYear;
  return info;
}

bool OpenEntry(zipFile zip, std::string_view name, const SYSTEMTIME& time, int level, bool large) {
  const zip_fileinfo info = EntryInfo(time);
  const std::string entryName(name);
  return zipOpenNewFileInZip64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, level,
                               large ? 1 : 0) == ZIP_OK;
}

// The file's last write as local time; the current time when the file gives none.
SYSTEMTIME LocalWriteTime(HANDLE file) {
  SYSTEMTIME local{};
  FILETIME written{}, localFile{};
  if (!::GetFileTime(file, nullptr, nullptr, &written) || !::FileTimeToLocalFileTime(&written, &localFile) ||
      !::FileTimeToSystemTime(&localFile, &local)) {
    ::GetLocalTime(&local);
  }
  return local;
}

}  // namespace

ZipWriter::ZipWriter(const std::wstring& path) {
  zlib_filefunc64_def io{};
  fill_win32_filefunc64W(&io);
  zip_ = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
}

ZipWriter::~ZipWriter() { Close(); }

bool ZipWriter::Close() {
  if (!zip_) return false;
  const bool ok = zipClose(static_cast<zipFile>(zip_), nullptr) == ZIP_OK;
  zip_ = nullptr;
  return ok;
}

bool ZipWriter::AddBytes(std::string_view name, std::string_view bytes, const SYSTEMTIME& localTime, int level) {
  if (!zip_) return false;
  const auto zip = static_cast<zipFile>(zip_);
  if (!OpenEntry(zip, name, localTime, level, bytes.size() >= 0xFFFFFFFFull)) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
    ok = zipWriteInFileInZip(zip, bytes.data(), piece) == ZIP_OK;
    bytes.remove_prefix(piece);
  }
  return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

ZipAddResult StoreFileInZip(ZipWriter& writer, const std::wstring& filePath, std::wstring_view archiveName) {
  if (!writer.zip_) return ZipAddResult::kWriterFailed;
  win::UniqueHandle<win::FileHandleTraits> file(::CreateFileW(filePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return ZipAddResult::kUnreadable;
  std::wstring name = archiveName.empty() ? ExtractFileNameW(filePath) : std::wstring(archiveName);
  std::replace(name.begin(), name.end(), L'\\', L'/');
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) return ZipAddResult::kUnreadable;
  const auto zip = static_cast<zipFile>(writer.zip_);
  if (!OpenEntry(zip, WideToAnsi(name), LocalWriteTime(file.get()), 9, size.QuadPart >= 0xFFFFFFFFll)) {
    return ZipAddResult::kWriterFailed;
  }
  std::vector<char> block(kCopyBlock);
  bool ok = true;
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), block.data(), kCopyBlock, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    if (zipWriteInFileInZip(zip, block.data(), got) != ZIP_OK) {
      ok = false;
      break;
    }
  }
  return zipCloseFileInZip(zip) == ZIP_OK && ok ? ZipAddResult::kStored : ZipAddResult::kWriterFailed;
}

bool AddFileToZip(ZipWriter& writer, const std::wstring& filePath, std::wstring_view archiveName) {
  return StoreFileInZip(writer, filePath, archiveName) == ZipAddResult::kStored;
}

bool WriteZipArchive(const std::wstring& path, const std::vector<ArchiveEntry>& entries) {
  ZipWriter zip(path);
  if (!zip.IsOpen()) return false;
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  for (const ArchiveEntry& entry : entries) {
    if (!zip.AddBytes(entry.name, entry.bytes, now, Z_DEFAULT_COMPRESSION)) return false;
  }
  return zip.Close();
}

}  // namespace cadrelle
