#pragma once
// The zip archive an event-log upload sends: named entries written from memory, so that what
// is packed is exactly the snapshot taken under each file's lock.
#include <string>
#include <vector>

namespace cadrelle::center {

struct ArchiveEntry {
  std::string name;   // the entry's file name inside the archive
  std::string bytes;
};

// Writes a new zip file (deflated entries, the current local time as their date); false on
// any error (the file may then be incomplete: the caller deletes it).
bool WriteZipArchive(const std::wstring& path, const std::vector<ArchiveEntry>& entries);

}  // namespace cadrelle::center
