#pragma once
// Whether a file's DACL, as the file system gives it back, grants what another grants. The
// system does not keep a DACL in the form it was given: it stores a generic right as the file
// rights it stands for, and may split an entry that is both effective and inherited into an
// effective entry and an inherit-only one. Compared byte by byte, a folder that already has
// the DACL would look different at every start and be written again.
#include <windows.h>

namespace cadrelle {

// Both grant and deny the same rights to the same trustees on the same objects: the file or
// folder itself, the folders and the files made in it (and whether their own content inherits
// it in turn). The order of the entries is not compared (the system keeps its own canonical
// order); the inherited flag is not either (whether the DACL is protected says that). Entries
// of other kinds must match byte for byte. A null DACL matches only a null DACL.
bool SameFileDacl(const ACL* a, const ACL* b);

}  // namespace cadrelle
