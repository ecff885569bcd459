#pragma once
// The two property atoms of window subclassing, added at load and never deleted: the thunk a
// finished hook left in a window, and the mark of a re-hooked window.
#include <windows.h>

namespace cadrelle::hook {

struct SubclassAtoms {
  ATOM ObjectInstance = 0;  // "{8297758E-1243-48FC-8F39-242D2096129D}"
  ATOM Rehooked = 0;        // "Rehooked_" + product GUID
};

// Adds the atoms once (the library at load, programs on first use) and returns them.
const SubclassAtoms& AddSubclassingAtoms();

}  // namespace cadrelle::hook
