// Started by the hot-key tests through ShellExecute: writes the arguments after the first one,
// as CommandLineToArgvW parses its command line, one UTF-8 line each, to the file named by the
// first argument (first to a temporary name, then renamed, so a reader sees all or nothing).
#include <windows.h>
#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!args || count < 2) return 1;
  std::string text;
  for (int i = 2; i < count; ++i) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, args[i], -1, nullptr, 0, nullptr, nullptr);
    std::string line(size > 0 ? static_cast<std::size_t>(size - 1) : 0, '\0');
    if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, args[i], -1, line.data(), size, nullptr, nullptr);
    text += line + "\n";
  }
  const std::wstring target = args[1];
  const std::wstring scratch = target + L".part";
  HANDLE file = ::CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
  ::MoveFileExW(scratch.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
  ::LocalFree(args);
  return 0;
}
