#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/app/config_folder.h"
#include "foundation/app/app_routines.h"
#include "foundation/backup/backup_files.h"
#include "foundation/backup/backup_handlers.h"
#include "foundation/backup/configuration_backup.h"
#include "foundation/backup/registry_dump.h"
#include "foundation/backup/registry_tree_copy.h"
#include "foundation/backup/temp_file_name.h"
#include "foundation/base/paths.h"
#include "foundation/base/registry_routines.h"
#include "foundation/base/whole_file.h"
#include "foundation/messages/declarations.h"
#include "foundation/registry/utf_registry.h"
#include "foundation/storage/resource_reader.h"
#include "foundation/storage/streams.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

// Values of the live key that survive a restore whatever the archive holds.
constexpr const wchar_t* kCarriedOverValues[] = {L"Affiliate", L"InstallationTimeStamp"};

class RestoreFailure : public std::runtime_error {
 public:
  explicit RestoreFailure(const std::wstring& text) : std::runtime_error(WideToUtf8(text)) {}
};

bool IsFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FirstFolder(const std::wstring& name) {
  const std::size_t slash = name.find(L'\\');
  return slash == std::wstring::npos ? std::wstring() : name.substr(0, slash);
}

std::wstring UpperText(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

class Restore {
 public:
  Restore(const std::wstring& tempPrefix, const ConfigurationPlace& place, const RestoreFault& fault)
      : prefix_(tempPrefix),
        fault_(fault),
        liveKey_(place.productKey),
        stagingKey_(place.productKey + L" Restored"),
        oldKey_(place.productKey + L" Replaced"),
        programFolder_(place.programFolder.empty() ? ProgramFolder() : place.programFolder) {}
  ~Restore() { Cleanup(); }

  // Dump elements that were not restored: logged by the caller once the files are back in
  // place, since the event log of this moment is one of the files the restore replaces.
  std::vector<std::string> TakeSkippedKeys() { return std::move(skipped_); }

  // Steps 1 to 14; the new configuration folder.
  std::wstring Run(const std::wstring& archivePath) {
    if (!IsFile(archivePath)) throw RestoreFailure(L"File does not exists: " + archivePath);
    MakeExtractionFolder();
    Extract(archivePath);
    StageRegistry();
    ResolveFolder();
    current_ = ListConfigFilesForBackup(configFolder_);
    moved_.assign(current_.size(), false);
    CopyInRestoredFiles();
    MoveCurrentFilesAside();
    GiveRestoredFilesTheirNames();
    SwapKeys();
    finished_ = true;
    for (const std::wstring& name : current_) ::DeleteFileW(Replaced(name).c_str());
    NotifyRestoreHandlers();
    return configFolder_;
  }

 private:
  bool Refused(int step, const std::wstring& subject) const { return fault_ && fault_(step, subject); }
  std::wstring Restored(const std::wstring& entry) const { return configFolder_ + entry + kRestoredSuffix; }
  std::wstring Replaced(const std::wstring& name) const { return configFolder_ + name + kReplacedSuffix; }
  std::wstring Final(const std::wstring& entry) const { return configFolder_ + DecodeLinkFileName(entry); }

  void MakeExtractionFolder() {
    const std::wstring temp = CreateTempFileName(prefix_);
    if (temp.empty()) throw RestoreFailure(L"Cannot create a temporary file");
    ::DeleteFileW(temp.c_str());
    if (!::CreateDirectoryW(temp.c_str(), nullptr)) throw RestoreFailure(L"Cannot create folder " + temp);
    extraction_ = temp + L"\\";
  }

  // Every name is checked before a single file is written: an archive that names anything a
  // backup does not write (a path that leaves the folder, a deeper folder, another kind of
  // file) is refused whole.
  void Extract(const std::wstring& archivePath) {
    TResourceReader reader(archivePath);
    const auto names = reader.GetMode() == TResourceReader::kZip ? reader.GetFileNames() : std::nullopt;
    if (!names) throw RestoreFailure(L"Cannot read archive contents");
    std::set<std::wstring> seen;
    for (std::wstring name : *names) {
      std::replace(name.begin(), name.end(), L'/', L'\\');
      if (name.empty() || name.back() == L'\\') {
        if (name.find(L"..") != std::wstring::npos || name.find(L':') != std::wstring::npos) {
          throw RestoreFailure(L"Cannot read archive contents");
        }
        continue;  // a folder entry
      }
      if (!IsBackupEntryName(name) || !seen.insert(UpperText(DecodeLinkFileName(name))).second) {
        throw RestoreFailure(L"Cannot read archive contents");
      }
      entries_.push_back(name);
    }
    for (const std::wstring& entry : entries_) {
      const std::unique_ptr<TStorageStream> stream = reader.OpenStream(entry);
      if (!stream) throw RestoreFailure(L"Cannot read archived file " + entry);
      if (const std::wstring folder = FirstFolder(entry); !folder.empty()) {
        ::CreateDirectoryW((extraction_ + folder).c_str(), nullptr);
      }
      if (!WriteWholeFile(extraction_ + entry, ReadRemainingBytes(*stream))) {
        throw RestoreFailure(L"Cannot read archived file " + entry);
      }
    }
  }

  // Steps 5 and 6: the archive's key under the staging name, with the carried-over values of
  // the live key.
  void StageRegistry() {
    if (registry_.KeyExists(L"\\" + stagingKey_)) registry_.DeleteKey(L"\\" + stagingKey_);
    if (registry_.KeyExists(L"\\" + stagingKey_)) throw RestoreFailure(L"Cannot delete key " + stagingKey_);
    const auto dump = std::find_if(entries_.begin(), entries_.end(), [](const std::wstring& entry) {
      return ::CompareStringOrdinal(entry.c_str(), -1, kRegistryDumpName, -1, TRUE) == CSTR_EQUAL;
    });
    if (dump != entries_.end()) {
      const std::wstring file = extraction_ + *dump;
      ReadRegistryDump(file, stagingKey_, &skipped_);
      ::DeleteFileW(file.c_str());
      entries_.erase(dump);
    }
    registry_.CreateKey(L"\\" + stagingKey_);
    // Read through a registry of its own: a read-only open would leave this one read-only.
    TUTFRegistry live;
    if (!live.OpenKeyReadOnly(L"\\" + liveKey_) || !registry_.OpenKey(L"\\" + stagingKey_, true)) return;
    for (const wchar_t* name : kCarriedOverValues) {
      const TRegDataType type = live.GetDataType(name);
      if (type == TRegDataType::rdString) {
        registry_.WriteString(name, live.ReadString(name));
      } else if (type == TRegDataType::rdInteger) {
        registry_.WriteInteger(name, live.ReadInteger(name));
      }
    }
    registry_.CloseKey();
  }

  // Step 7. An archive may choose a standard location or keep the current one; a folder of
  // its own (another machine's, or one planted in a crafted archive) is replaced by the
  // current choice.
  void ResolveFolder() {
    std::wstring current, restored;
    const bool hasCurrent = RegistryReadString(HKEY_CURRENT_USER, liveKey_, kConfigFilesLocationValue, current);
    RegistryReadString(HKEY_CURRENT_USER, stagingKey_, kConfigFilesLocationValue, restored);
    if (!restored.empty() && !IsStandardConfigLocation(restored) && restored != current) {
      if (hasCurrent) {
        RegistryWriteString(HKEY_CURRENT_USER, stagingKey_, kConfigFilesLocationValue, current);
      } else {
        RegistryDeleteValue(HKEY_CURRENT_USER, stagingKey_, kConfigFilesLocationValue);
      }
      restored = hasCurrent ? current : std::wstring();
    }
    if (restored.empty()) {
      RegistryReadString(HKEY_LOCAL_MACHINE, liveKey_, kConfigFilesLocationValue, restored);
      if (restored.empty()) restored = kDefaultConfigLocation;
    }
    configFolder_ = IncludeTrailingBackslashW(ResolveConfigFolder(restored, programFolder_));
  }

  // Step 9.
  void CopyInRestoredFiles() {
    const std::wstring failure = L"Cannot copy restored files to " + configFolder_;
    for (const std::wstring& entry : entries_) {
      const std::wstring target = Restored(entry);
      if (Refused(9, target)) throw RestoreFailure(failure);
      if (IsFile(target) && !::DeleteFileW(target.c_str())) throw RestoreFailure(failure);
      if (const std::wstring folder = FirstFolder(entry); !folder.empty()) {
        ::CreateDirectoryW((configFolder_ + folder).c_str(), nullptr);
      }
      if (!::CopyFileW((extraction_ + entry).c_str(), target.c_str(), FALSE)) throw RestoreFailure(failure);
    }
  }

  // Step 10.
  void MoveCurrentFilesAside() {
    for (std::size_t i = 0; i < current_.size(); ++i) {
      const std::wstring file = configFolder_ + current_[i];
      const std::wstring aside = Replaced(current_[i]);
      ::DeleteFileW(aside.c_str());
      if (Refused(10, file) || !::MoveFileW(file.c_str(), aside.c_str())) {
        throw RestoreFailure(L"Cannot replace file " + file);
      }
      moved_[i] = true;
    }
  }

  // Step 11: when one rename fails, those done go back to their " Restored" names.
  void GiveRestoredFilesTheirNames() {
    std::vector<std::size_t> done;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const std::wstring target = Final(entries_[i]);
      const bool refused = Refused(11, target);
      if (refused || (IsFile(target) && !::DeleteFileW(target.c_str())) ||
          !::MoveFileW(Restored(entries_[i]).c_str(), target.c_str())) {
        for (const std::size_t back : done) {
          ::MoveFileExW(Final(entries_[back]).c_str(), Restored(entries_[back]).c_str(), MOVEFILE_REPLACE_EXISTING);
        }
        throw RestoreFailure(L"Cannot replace file " + entries_[i]);
      }
      done.push_back(i);
      placed_ = i + 1;
    }
  }

  // Step 12. A "Replaced" key left by an earlier run is not this run's copy of the live key:
  // it goes first, and when it cannot, nothing is deleted.
  void SwapKeys() {
    const std::wstring live = L"\\" + liveKey_, old = L"\\" + oldKey_, staging = L"\\" + stagingKey_;
    if (registry_.KeyExists(old) && (Refused(12, oldKey_) || !registry_.DeleteKey(old) || registry_.KeyExists(old))) {
      throw RestoreFailure(L"Could not delete old registry settings " + oldKey_);
    }
    // Copied whole, values without data too (the accessor's MoveKey leaves those out).
    if (registry_.KeyExists(live)) {
      if (Refused(12, oldKey_) || !CopyRegistryTree(HKEY_CURRENT_USER, liveKey_, oldKey_)) {
        registry_.DeleteKey(old);  // a partial copy is no copy to go back to
        throw RestoreFailure(L"Failed to create key " + oldKey_);
      }
      oldCopyMade_ = true;
      if (!Refused(12, liveKey_)) registry_.DeleteKey(live);
      if (registry_.KeyExists(live)) throw RestoreFailure(L"Could not delete old registry settings " + liveKey_);
    }
    if (Refused(12, stagingKey_) || !CopyRegistryTree(HKEY_CURRENT_USER, stagingKey_, liveKey_)) {
      throw RestoreFailure(L"Failed to create key " + liveKey_);
    }
    registry_.DeleteKey(staging);
    swapped_ = true;
    if (oldCopyMade_) registry_.DeleteKey(old);
    registry_.CloseKey();
  }

  void Cleanup() noexcept {
    try {
      if (!extraction_.empty()) {
        for (const std::wstring& entry : entries_) {
          ::DeleteFileW((extraction_ + entry).c_str());
          if (!configFolder_.empty()) ::DeleteFileW(Restored(entry).c_str());
          if (const std::wstring folder = FirstFolder(entry); !folder.empty()) {
            ::RemoveDirectoryW((extraction_ + folder).c_str());
          }
        }
        ::DeleteFileW((extraction_ + kRegistryDumpName).c_str());
        ::RemoveDirectoryW(extraction_.c_str());
      }
      if (registry_.KeyExists(L"\\" + stagingKey_)) registry_.DeleteKey(L"\\" + stagingKey_);
      if (oldCopyMade_ && !swapped_ && registry_.KeyExists(L"\\" + oldKey_)) {
        registry_.DeleteKey(L"\\" + liveKey_);
        // Kept under its name when it cannot all go back.
        if (CopyRegistryTree(HKEY_CURRENT_USER, oldKey_, liveKey_)) registry_.DeleteKey(L"\\" + oldKey_);
      }
      registry_.CloseKey();
      if (finished_) return;
      // Files of the archive that already took their names (the key swap failed after them)
      // go, also those the configuration folder did not hold before.
      for (std::size_t i = 0; i < placed_; ++i) ::DeleteFileW(Final(entries_[i]).c_str());
      for (std::size_t i = 0; i < moved_.size(); ++i) {
        if (!moved_[i] || !IsFile(Replaced(current_[i]))) continue;
        const std::wstring file = configFolder_ + current_[i];
        if (IsFile(file)) ::DeleteFileW(file.c_str());
        ::MoveFileW(Replaced(current_[i]).c_str(), file.c_str());
      }
    } catch (...) {
      // Errors of the clean-up are ignored: it does what it can.
    }
  }

  std::wstring prefix_;
  const RestoreFault& fault_;
  std::wstring liveKey_, stagingKey_, oldKey_, programFolder_;
  TUTFRegistry registry_;
  std::wstring extraction_, configFolder_;
  std::vector<std::wstring> entries_, current_;
  std::vector<std::string> skipped_;
  std::vector<bool> moved_;  // current files this run moved to their " Replaced" names
  std::size_t placed_ = 0;     // entries that took their final names
  bool oldCopyMade_ = false, swapped_ = false, finished_ = false;
};

}  // namespace

bool RestoreConfiguration(const std::wstring& tempPrefix, const std::wstring& archivePath, std::wstring& error,
                          const ConfigurationPlace& place, const RestoreFault& fault) {
  error.clear();
  std::wstring folder;
  std::vector<std::string> skipped;
  bool done = false;
  try {
    // The restore's clean-up (its destructor) puts back what a failure left, the event log
    // among it, before a line is logged.
    Restore restore(tempPrefix, place, fault);
    try {
      folder = restore.Run(archivePath);
      done = true;
    } catch (const std::exception& failure) {
      error = BackupErrorText(failure);
    }
    skipped = restore.TakeSkippedKeys();
  } catch (const std::exception& failure) {
    error = BackupErrorText(failure);
  }
  if (done) SetConfigFolder(folder);
  for (const std::string& name : skipped) LogSkippedRegistryKey(name);
  return done;
}

}  // namespace cadrelle
