#include "center/plugins/log_archive.h"

#include <windows.h>

// zip.h first: iowin32.h leans on the declarations it brings.
#include <minizip/zip.h>
#include <minizip/iowin32.h>

namespace cadrelle::center {

bool WriteZipArchive(const std::wstring& path, const std::vector<ArchiveEntry>& entries) {
  zlib_filefunc64_def io{};
  fill_win32_filefunc64W(&io);
  zipFile zip = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
  if (!zip) return false;
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  bool ok = true;
  for (const ArchiveEntry& entry : entries) {
    zip_fileinfo info{};
    info.tmz_date.tm_sec = now.wSecond;
    info.tmz_date.tm_min = now.wMinute;
    info.tmz_date.tm_hour = now.wHour;
    info.tmz_date.tm_mday = now.wDay;
    info.tmz_date.tm_mon = now.wMonth - 1;
    info.tmz_date.tm_year = now.wYear;
    const int zip64 = entry.bytes.size() >= 0xFFFFFFFFull ? 1 : 0;
    if (zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, zip64) != ZIP_OK) {
      ok = false;
      break;
    }
    const char* data = entry.bytes.data();
    std::size_t left = entry.bytes.size();
    while (ok && left > 0) {
      const unsigned piece = static_cast<unsigned>(left > (1u << 30) ? (1u << 30) : left);
      ok = zipWriteInFileInZip(zip, data, piece) == ZIP_OK;
      data += piece;
      left -= piece;
    }
    if (zipCloseFileInZip(zip) != ZIP_OK) ok = false;
    if (!ok) break;
  }
  if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
  return ok;
}

}  // namespace cadrelle::center
