#pragma once
// The shell's wildcard test of a path against a list of masks ("*.EXE;NOTE?AD.EXE"), answered
// without the shell where the answer cannot depend on the code page: the hook library asks it
// for every file criterion of every rule on every new window, and the shell's call widens both
// texts on the heap each time.
#include <optional>
#include <string_view>

namespace cadrelle {

// What PathMatchSpecA answers for these texts, when both are 7-bit: the masks "*.*" match
// everything; otherwise they are separated by ";", each with its leading blanks dropped,
// where "*" matches any run of characters, "?" any one character and letters compare without
// case. A text ends at its first NUL, as the C strings of the shell's call do.
// No answer (nullopt) when a byte above 127 makes the answer depend on the code page: the
// caller asks the shell then. Never allocates, never throws.
std::optional<bool> AsciiPathWildcardMatch(std::string_view path,
                                           std::string_view masks) noexcept;

}  // namespace cadrelle
