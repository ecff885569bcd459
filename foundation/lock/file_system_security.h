#pragma once
// Gives folders and files a protected DACL that grants Everyone full access, so that every
// user of the machine can write the product's shared folders (the configuration they share),
// or one that keeps what each user made there to that user (what other users' programs
// trust); and finds or makes the product's data folders.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/win/unique_handle.h"

namespace cadrelle {

class TFileSystemSecurity {
 public:
  // Sets a DACL on a path as a protected DACL; true on success.
  using DaclSetter = std::function<bool(const std::wstring& path, PACL dacl)>;

  explicit TFileSystemSecurity(DaclSetter setter = {});
  // The descriptor could be made (else SecureFolder never does anything).
  bool HasDescriptor() const noexcept { return descriptor_.valid(); }
  // Sets the DACL once per path (compared without regard to case); a failure is not
  // recorded, so a later call tries again. True when the path is secured now.
  bool SecureFolder(const std::wstring& path);

 private:
  win::LocalMemory descriptor_;
  DaclSetter setter_;
  std::vector<std::wstring> securedPaths_;
};

// The process-wide instance, made on first use; used from the main thread only.
bool SecureFolderForEveryone(const std::wstring& path);

// Gives a shared folder whose content other users' programs trust (the downloaded setups that
// the center starts) a protected DACL: the system and the administrators may do everything;
// everyone may read and make a folder in it; what is made inside belongs to its maker (and the
// administrators) alone. A folder that inherited full access for everyone from the product's
// common folder loses it. Set at every call (the folder may have been made anew since); true
// when the folder has that DACL now.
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
