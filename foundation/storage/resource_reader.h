#pragma once
// Reads entries of a container: a folder, a zip file on disk ("X.zip", also reachable as "X"),
// or a zip archive stored as an RCDATA resource of the program ("res:<name>").
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/storage/streams.h"

namespace cadrelle {

class TResourceReader {
 public:
  enum Mode { kNothing = 0, kFolder = 1, kZip = 2 };
  // Archives with at least this many entries get a name cache.
  static constexpr std::size_t kNameCacheThreshold = 1000;

  // resourceModule: where "res:" containers are looked up (the program module by default).
  explicit TResourceReader(std::wstring root, HMODULE resourceModule = nullptr);
  ~TResourceReader();
  TResourceReader(const TResourceReader&) = delete;
  TResourceReader& operator=(const TResourceReader&) = delete;

  int GetMode() const { return mode_; }
  // The container path as given; for a resource, its name without "res:".
  const std::wstring& Root() const { return root_; }
  bool HasNameCache() const { return !nameCache_.empty(); }

  // The entry as a stream; nullptr when it is missing or unreadable. Names may use "\" or "/";
  // a name that would leave the container (a ".." component, a drive or a leading "\") is
  // refused.
  std::unique_ptr<TStorageStream> OpenStream(const std::wstring& name);
  std::int64_t GetFileSize(const std::wstring& name);
  std::string ReadFileAsString(const std::wstring& name);
  // All entry names of a zip container, each once, as stored; nothing for a folder.
  std::optional<std::vector<std::wstring>> GetFileNames();

 private:
  struct ZipEntryPosition {
    unsigned long long directoryOffset = 0, number = 0;
  };
  struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  bool LocateEntry(const std::string& name);

  std::wstring root_;
  int mode_ = kNothing;
  std::unique_ptr<TStorageStream> source_;
  void* zip_ = nullptr;
  std::map<std::string, ZipEntryPosition, CaseInsensitiveLess> nameCache_;
};

// True when the name stays inside its container.
bool IsContainedEntryName(const std::wstring& name);

}  // namespace cadrelle
