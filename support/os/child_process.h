#pragma once
// Starting another program and collecting what it writes to standard output.
#include <windows.h>

#include <string>
#include <string_view>

namespace cadrelle {

struct ProcessResult {
  bool started = false;
  bool timedOut = false;
  DWORD exitCode = 0;
  std::string output;  // standard output and standard error, as written
};

// Runs the command line (program path quoted as needed by the caller) and waits at most
// timeoutMs for it to end; a program still running then is terminated.
ProcessResult RunProcess(const std::wstring& commandLine, DWORD timeoutMs);

// One argument for a command line as CommandLineToArgvW and the C runtime read it back: an
// argument that is empty or holds a blank, a tab, a line break or a quote is put in quotes
// (QuoteArgumentAlways); any other stands as it is.
std::wstring QuoteArgument(const std::wstring& argument);

// The argument in quotes, with every quote escaped and the backslashes in front of a quote or
// of the closing quote doubled, so that a path ending in a backslash keeps it and the
// closing quote stays a quote. Backslashes elsewhere stand as they are.
std::wstring QuoteArgumentAlways(std::wstring_view argument);
// The argument as it stands between quotes that are already there: quotes escaped and the
// backslashes in front of them doubled, and the trailing ones too when closingQuoteFollows.
std::wstring EscapeInsideQuotes(std::wstring_view argument, bool closingQuoteFollows);

// Folder of the running executable, with a trailing backslash.
std::wstring ExecutableFolder();

}  // namespace cadrelle
