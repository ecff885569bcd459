#pragma once
// Starting another program and collecting what it writes to standard output.
#include <windows.h>

#include <string>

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

// Quotes one argument for a command line when it holds blanks or quotes.
std::wstring QuoteArgument(const std::wstring& argument);

// Folder of the running executable, with a trailing backslash.
std::wstring ExecutableFolder();

}  // namespace cadrelle
