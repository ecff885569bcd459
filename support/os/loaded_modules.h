#pragma once
// Whether a module is loaded in this process, asked of the loader's list of loaded modules.
// GetModuleHandle answers the same question, but under Wine a name that is not loaded makes it
// look for the file in every folder of the search path first (about half a millisecond a
// name): the library asks for several modules that are almost never there as every program
// starts and as each window gets its extender.
#include <string_view>

namespace cadrelle {

// baseName is a file name without a folder ("msvbvm60.dll"), compared ignoring ASCII case.
bool IsModuleLoaded(std::wstring_view baseName) noexcept;

}  // namespace cadrelle
