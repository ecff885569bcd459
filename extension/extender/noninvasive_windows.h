#pragma once
// Windows that the extender serves without subclassing: programs and window classes known to
// break when their window procedure is replaced. Such a window gets the non-invasive mark and
// its messages reach the extender through the thread hooks; the extender then cannot keep a
// message from the window's own procedure.
#include <string_view>

namespace cadrelle::hook {

// className is the window's normalized class name, lowerHostPath the host executable's path
// in lower case; smartMaxLoaded tells whether the display driver's window helper is loaded in
// the process. Class tests are case-sensitive.
bool NeedsNoninvasiveMode(std::wstring_view className, std::wstring_view lowerHostPath,
                          bool smartMaxLoaded) noexcept;

// The window helper module of this build's bitness ("nvsmartmax64.dll" or "nvsmartmax.dll").
const wchar_t* SmartMaxModuleName() noexcept;

}  // namespace cadrelle::hook
