#include "support/os/child_process.h"

#include <vector>

#include "support/win/unique_handle.h"

namespace cadrelle {

std::wstring QuoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  return QuoteArgumentAlways(argument);
}

std::wstring EscapeInsideQuotes(std::wstring_view argument, bool closingQuoteFollows) {
  std::wstring out;
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only in front of a quote.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(closingQuoteFollows ? backslashes * 2 : backslashes, L'\\');
  return out;
}

std::wstring QuoteArgumentAlways(std::wstring_view argument) { return L"\"" + EscapeInsideQuotes(argument, true) + L"\""; }

std::wstring ExecutableFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring s(path, n);
  return s.substr(0, s.find_last_of(L"\\/") + 1);
}

ProcessResult RunProcess(const std::wstring& commandLine, DWORD timeoutMs) {
  ProcessResult result;
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  HANDLE readRaw = nullptr, writeRaw = nullptr;
  if (!::CreatePipe(&readRaw, &writeRaw, &sa, 0)) return result;
  win::Handle readEnd(readRaw), writeEnd(writeRaw);
  ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd.get();
  si.hStdError = writeEnd.get();
  si.hStdInput = nullptr;
  PROCESS_INFORMATION pi{};
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &si, &pi))
    return result;
  result.started = true;
  win::Handle process(pi.hProcess), thread(pi.hThread);
  writeEnd.reset();  // the child holds the only write end now

  // Poll instead of blocking in ReadFile: a grandchild that inherited the pipe must not keep
  // us waiting after the child itself has ended.
  std::string output;
  auto drain = [&] {
    DWORD available = 0;
    char buffer[4096];
    while (::PeekNamedPipe(readEnd.get(), nullptr, 0, nullptr, &available, nullptr) && available > 0) {
      DWORD n = 0;
      if (!::ReadFile(readEnd.get(), buffer, sizeof(buffer), &n, nullptr) || n == 0) break;
      output.append(buffer, n);
    }
  };
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    drain();
    if (::WaitForSingleObject(process.get(), 10) == WAIT_OBJECT_0) break;
    if (::GetTickCount64() >= deadline) {
      result.timedOut = true;
      ::TerminateProcess(process.get(), 259);
      ::WaitForSingleObject(process.get(), 5000);
      break;
    }
  }
  drain();
  ::GetExitCodeProcess(process.get(), &result.exitCode);
  result.output = std::move(output);
  return result;
}

}  // namespace cadrelle
