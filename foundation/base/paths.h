#pragma once
// Path and command-line routines shared by the programs and the hook library.
#include <string>

namespace cadrelle {

// The part of the path up to and including its last '\' or ':'; empty when it has neither.
std::wstring ExtractFilePathW(const std::wstring& path);

// The file name part: everything after the last '\' or ':'.
std::wstring ExtractFileNameW(const std::wstring& path);

// The path with a '\' appended unless it already ends with one. An empty path stays empty.
std::wstring IncludeTrailingBackslashW(const std::wstring& path);

// Index 0: full path of the running executable. Index n > 0: the n-th token of the process
// command line, quotes honoured; empty when there are fewer tokens.
std::wstring ParamStrW(int index);

// Splits a command line the way ParamStrW counts tokens (token 0 is the program).
std::wstring CommandLineToken(const std::wstring& commandLine, int index);

}  // namespace cadrelle
