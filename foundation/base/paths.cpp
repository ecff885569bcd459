#include "foundation/base/paths.h"

#include <windows.h>

namespace cadrelle {

std::wstring ExtractFilePathW(const std::wstring& path) {
  const auto pos = path.find_last_of(L"\\:");
  return pos == std::wstring::npos ? std::wstring() : path.substr(0, pos + 1);
}

std::wstring ExtractFileNameW(const std::wstring& path) {
  const auto pos = path.find_last_of(L"\\:");
  return pos == std::wstring::npos ? path : path.substr(pos + 1);
}

std::wstring IncludeTrailingBackslashW(const std::wstring& path) {
  if (path.empty() || path.back() == L'\\') return path;
  return path + L'\\';
}

std::wstring CommandLineToken(const std::wstring& commandLine, int index) {
  // Tokens are separated by blanks and control characters, and an empty pair of quotes
  // between tokens counts as blank; a quote toggles quoting and is not part of the token.
  // A token keeps at most 4096 characters (the rest of it is read and dropped).
  constexpr std::size_t kMaxToken = 4096;
  const wchar_t* p = commandLine.c_str();
  for (int i = 0;; ++i) {
    for (;;) {
      while (*p && *p <= L' ') ++p;
      if (p[0] == L'"' && p[1] == L'"') {
        p += 2;
        continue;
      }
      break;
    }
    if (!*p) return {};
    std::wstring token;
    bool quoted = false;
    while (*p && (quoted || *p > L' ')) {
      if (*p == L'"') quoted = !quoted;
      else if (token.size() < kMaxToken) token += *p;
      ++p;
    }
    if (i == index) return token;
  }
}

std::wstring ParamStrW(int index) {
  if (index < 0) return {};
  if (index == 0) {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return std::wstring(buffer, n < MAX_PATH ? n : MAX_PATH);
  }
  return CommandLineToken(GetCommandLineW(), index);
}

}  // namespace cadrelle
