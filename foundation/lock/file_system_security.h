#pragma once
// Gives folders and files a protected DACL that grants Everyone full access, so that every
// user of the machine can write the product's shared folders (the configuration they share),
// or one that keeps what each user made there to that user (what other users' programs
// trust); and finds or makes the product's data folders.
#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/lock/file_dacl_access.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

enum class DaclOutcome {
  AlreadySo,  // the path had the DACL: nothing was written
  Written,    // it did not, and reads it back now
  NotKept,    // its volume keeps no DACL (nothing was written), or what was written read back otherwise
  Failed,     // the path's DACL could not be read (nothing was written) or written
};

// Gives paths one protected DACL, made from SDDL. A path's DACL is read first and written only
// when it grants something else or is not protected, so that a start of a program does not
// rewrite (and, on a volume that keeps none, log) what is already so. A path that did not
// keep the DACL is not written again in this process; that and a failure are reported once
// per path (a failure is tried again at the next call, as when the path is made later).
class TFileSystemSecurity {
 public:
  // The outcomes NotKept and Failed; `error` is the system's error of a failure.
  using Report = std::function<void(const std::wstring& path, DaclOutcome outcome, DWORD error)>;

  // `oncePerPath`: a path found with the DACL or given it is not looked at again in this
  // process; otherwise it is read at every call (it may have been made anew since). Without
  // `report`, the event log gets one line per report.
  TFileSystemSecurity(const wchar_t* sddl, bool oncePerPath, IFileDaclAccess& access = SystemFileDacls(),
                      Report report = {});
  TFileSystemSecurity(const TFileSystemSecurity&) = delete;
  TFileSystemSecurity& operator=(const TFileSystemSecurity&) = delete;

  // The descriptor could be made (else Secure never does anything).
  bool HasDescriptor() const noexcept { return dacl_ != nullptr; }
  // Paths are compared without regard to case.
  DaclOutcome Secure(const std::wstring& path);
  // True unless the path's DACL could not be read or written (nothing is recorded then).
  bool SecureFolder(const std::wstring& path) { return Secure(path) != DaclOutcome::Failed; }

 private:
  DaclOutcome Bring(const std::wstring& path, DWORD& error);
  bool Has(const FileDacl& dacl) const;

  win::LocalMemory descriptor_;
  PACL dacl_ = nullptr;
  bool oncePerPath_;
  IFileDaclAccess& access_;
  Report report_;
  std::mutex lock_;  // the lists: the update check secures its folder on the thread that started it
  std::vector<std::wstring> settled_;
  std::vector<std::wstring> notKept_;
  std::vector<std::wstring> failed_;
};

// One entry: Everyone, generic all, inherited by sub-folders and files.
inline constexpr wchar_t kEveryoneFolderSddl[] = L"D:(A;CIOI;GA;;;WD)";

// The product's shared folders (the configuration every user of the machine shares) get a
// protected DACL that grants everyone full access, once per path per process; true unless
// the path's DACL could not be read or written. Used from the main thread only.
bool SecureFolderForEveryone(const std::wstring& path);

// Gives a shared folder whose content other users' programs trust (the downloaded setups that
// the center starts) a protected DACL: the system and the administrators may do everything;
// everyone may read and make a folder in it; what is made inside belongs to its maker (and the
// administrators) alone. A folder that inherited full access for everyone from the product's
// common folder loses it. Read at every call (the folder may have been made anew since) and
// written when it differs; true when the folder has that DACL now.
bool SecureFolderForItsMakers(const std::wstring& path);
// The DACL of SecureFolderForItsMakers, as SDDL.
inline constexpr wchar_t kMakersFolderSddl[] =
    L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIIO;FA;;;CO)(A;OICI;FRFX;;;WD)(A;;0x4;;;WD)";

// The special folder `folderId` (CSIDL) + "Tarnwell\Cadrelle\", creating both levels (and
// securing each right after creating it when `secure`); empty when the shell cannot give the
// folder or the product folder does not exist afterwards.
std::wstring GetProductDataFolder(int folderId, bool secure);
// Per-user application data, not secured; computed at every call.
std::wstring GetUserAppDataFolder();
// All-users application data, secured; kept after the first non-empty result.
std::wstring GetCommonAppDataFolder();

}  // namespace cadrelle
