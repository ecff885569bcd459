#pragma once
// The entries of a zip archive as a test reads them back: names in archive order, method,
// flags, date and bytes.
#include <windows.h>

// unzip.h first: iowin32.h leans on the declarations it brings.
#include <minizip/unzip.h>
#include <minizip/iowin32.h>

#include <string>
#include <vector>

namespace cadrelle::test {

struct ZipItem {
  std::string name;
  int method = 0;
  unsigned long flag = 0;
  tm_unz date{};
  std::string bytes;
};

inline std::vector<ZipItem> ReadZip(const std::wstring& path) {
  std::vector<ZipItem> items;
  zlib_filefunc64_def io{};
  fill_win32_filefunc64W(&io);
  unzFile zip = unzOpen2_64(path.c_str(), &io);
  if (!zip) return items;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    char name[1024] = {};
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    ZipItem item{name, static_cast<int>(info.compression_method), info.flag, info.tmu_date, {}};
    item.bytes.resize(static_cast<std::size_t>(info.uncompressed_size));
    if (unzOpenCurrentFile(zip) == UNZ_OK) {
      unzReadCurrentFile(zip, item.bytes.data(), static_cast<unsigned>(item.bytes.size()));
      unzCloseCurrentFile(zip);
    }
    items.push_back(std::move(item));
  }
  unzClose(zip);
  return items;
}

inline std::vector<std::string> Names(const std::vector<ZipItem>& items) {
  std::vector<std::string> names;
  for (const ZipItem& item : items) names.push_back(item.name);
  return names;
}

}  // namespace cadrelle::test
