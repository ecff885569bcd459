#pragma once
// How the DACL of a file or folder is read and written: the system's file system, or one a
// test makes up (a volume that keeps no DACL, one that reads back a DACL of its own making,
// a path that cannot be read or written).
#include <windows.h>

#include <string>
#include <vector>

namespace cadrelle {

// A path's own DACL as read: a copy of its bytes (empty for a null DACL, which lets everyone
// do everything) and whether it is protected from what the folder above hands down.
struct FileDacl {
  std::vector<BYTE> bytes;
  bool isProtected = false;

  const ACL* Acl() const { return bytes.empty() ? nullptr : reinterpret_cast<const ACL*>(bytes.data()); }
};

class IFileDaclAccess {
 public:
  virtual ~IFileDaclAccess() = default;
  // Whether the volume of `path` says it keeps the DACLs it is given.
  virtual bool VolumeKeepsDacls(const std::wstring& path) = 0;
  // The path's DACL; false (with `error`) when it cannot be read.
  virtual bool Read(const std::wstring& path, FileDacl& dacl, DWORD& error) = 0;
  // Sets `dacl` as the path's protected DACL; false (with `error`) on failure.
  virtual bool WriteProtected(const std::wstring& path, const ACL* dacl, DWORD& error) = 0;
};

// The system's file system; one for the process.
IFileDaclAccess& SystemFileDacls();

}  // namespace cadrelle
