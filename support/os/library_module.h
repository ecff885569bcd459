#pragma once
// The module that holds the calling code: the hook library when the code is linked into it,
// else the program. Each module links its own copy of the static libraries, so the module of
// this function's address is the caller's.
#include <windows.h>

namespace cadrelle {

HMODULE LibraryModule() noexcept;

}  // namespace cadrelle
