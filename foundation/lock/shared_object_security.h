#pragma once
// Security of the center's shared kernel objects: hook-library code inside low-integrity or
// sandboxed processes must be able to open the center's mappings and its process object.
// Each record grants Everyone (from Windows 8 also all application packages) one access
// right on top of the center's own process DACL, and labels the object low integrity.
#include <windows.h>

#include <memory>

namespace cadrelle {

// ACL revision 2, 28 bytes, one mandatory-label entry: no write up, low integrity (S-1-16-4096).
const ACL* LowMandatoryLabelSacl() noexcept;

class SharedObjectSecurity {
 public:
  struct Record;  // security attributes with the memory its descriptor owns

  SharedObjectSecurity();
  ~SharedObjectSecurity();
  SharedObjectSecurity(const SharedObjectSecurity&) = delete;
  SharedObjectSecurity& operator=(const SharedObjectSecurity&) = delete;

  // Builds the four records. `process` is the handle whose owner, group and DACL the grant
  // descriptors start from; when its security cannot be read the grant records stay empty.
  void Build(HANDLE process, bool vistaOrLater, bool win8OrLater);
  void Free();

  // Attributes to pass to Create...; the descriptor is null when it could not be built, so
  // objects then get the default security of the token.
  SECURITY_ATTRIBUTES* LowLabelSecurity() noexcept;    // label only, no DACL
  SECURITY_ATTRIBUTES* SyncSecurity() noexcept;        // SYNCHRONIZE
  SECURITY_ATTRIBUTES* SyncModifySecurity() noexcept;  // SYNCHRONIZE | EVENT_MODIFY_STATE
  SECURITY_ATTRIBUTES* MapReadSecurity() noexcept;     // FILE_MAP_READ

 private:
  std::unique_ptr<Record> lowLabel_, sync_, syncModify_, mapRead_;
};

// The center's process-wide records: built once at start before any mapping is made.
void BuildSharedObjectSecurity();
void FreeSharedObjectSecurity();
SharedObjectSecurity& GetSharedObjectSecurity();

}  // namespace cadrelle
