#pragma once
// Zip archives the programs write: the event-log upload packs snapshots taken in memory, the
// configuration backup packs files from disk. Entries are deflated; names are stored in the
// system code page with "/" between folders (what the archive reader of foundation/storage
// expects).
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace cadrelle {

struct ArchiveEntry {
  std::string name;   // the entry's file name inside the archive
  std::string bytes;
};

// Writes a new zip file (deflated entries, the current local time as their date); false on
// any error (the file may then be incomplete: the caller deletes it).
bool WriteZipArchive(const std::wstring& path, const std::vector<ArchiveEntry>& entries);

enum class ZipAddResult {
  kStored,
  kUnreadable,    // the file is missing or cannot be opened: the archive is unchanged
  kWriterFailed,  // the zip writer failed: the archive is no longer sound
};

class ZipWriter;
// Stores a file (read with others allowed to read but not to write) under the archive name,
// "\" turned into "/", or its own file name when none is given, dated with its last-write
// time in local time, at level 9, copied in blocks of 100000 bytes. False for a missing or
// unreadable file and any error of the zip writer; the entry in progress is closed in every
// case.
ZipAddResult StoreFileInZip(ZipWriter& zip, const std::wstring& filePath, std::wstring_view archiveName = {});
bool AddFileToZip(ZipWriter& zip, const std::wstring& filePath, std::wstring_view archiveName = {});

// One archive being written. The file is created anew (an existing one is overwritten); the
// writer closes it when it goes, whatever happened.
class ZipWriter {
 public:
  explicit ZipWriter(const std::wstring& path);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool IsOpen() const noexcept { return zip_ != nullptr; }
  // One deflated entry (level 9 unless said otherwise) dated with the local time given; the
  // entry is closed in every case. False on any error of the zip writer.
  bool AddBytes(std::string_view name, std::string_view bytes, const SYSTEMTIME& localTime, int level = 9);
  // Closes the archive without a comment; false when the close failed (or nothing was open).
  // Later calls do nothing and answer false.
  bool Close();

 private:
  friend ZipAddResult StoreFileInZip(ZipWriter& zip, const std::wstring& filePath, std::wstring_view archiveName);
  void* zip_ = nullptr;
};


}  // namespace cadrelle
