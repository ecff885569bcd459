// Posts messages to a window of another process, as any program on the desktop can:
//   message_poster <window> <message> <lParam>...   (numbers in hexadecimal)
// one message per lParam (wParam 0); prints "posted N" and exits 0 when all were posted.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(argv[1], nullptr, 16)));
  const UINT message = static_cast<UINT>(std::wcstoul(argv[2], nullptr, 16));
  int posted = 0;
  for (int i = 3; i < argc; ++i)
    if (::PostMessageW(window, message, 0, static_cast<LPARAM>(std::wcstoull(argv[i], nullptr, 16)))) ++posted;
  std::printf("posted %d\n", posted);
  std::fflush(stdout);
  return posted == argc - 3 ? 0 : 1;
}
