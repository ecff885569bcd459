// A DLL with its own copy of the regex binding, standing in for the hook library inside a
// foreign process: the host's executable folder must never be a place to load PCRE from.
#include <windows.h>

#include "support/regex/pcre_library.h"
#include "support/regex/regex.h"

// Returns 1 when the probe's binding finds the library, with the folder set first when one
// is given; the probe unloads it again before returning.
extern "C" __declspec(dllexport) int ProbePcreLoad(const wchar_t* folder) {
  try {
    cadrelle::SetPcreLibraryFolder(folder ? folder : L"");
    const bool loaded = cadrelle::IsPcreAvailable() && cadrelle::NewRegex("a+")->IsMatch("baa");
    cadrelle::UnloadPcreLibrary();
    cadrelle::SetPcreLibraryFolder(L"");
    return loaded ? 1 : 0;
  } catch (...) {
    return -1;
  }
}
