// Window host for the cross-process window tests: creates windows of several classes and
// styles, one of them on a thread that stops answering messages, signals the ready event and
// waits for the quit event.
//   window_host <ready-event-name> <quit-event-name>
#include <windows.h>

#include <string>

namespace {

HANDLE g_quit = nullptr;

constexpr wchar_t kWpfOuter[] = L"HwndWrapper[Host.exe;;1b7c2f3e-5a6d-4e8f-9a0b-1c2d3e4f5a6b]";
constexpr wchar_t kWpfInner[] = L"HwndWrapper[Inner.dll;;2c8d3f4e-6b7e-4f90-8b1c-2d3e4f5a6b7c]";

void Register(const wchar_t* name) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  ::RegisterClassW(&wc);
}

HWND Make(const wchar_t* cls, const wchar_t* title, DWORD style, DWORD exStyle, HWND parentOrOwner = nullptr,
          int x = 40) {
  Register(cls);
  HWND w = ::CreateWindowExW(exStyle, cls, title, style, x, 40, 320, 240, parentOrOwner, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
  if (w && !(style & WS_CHILD)) ::ShowWindow(w, SW_SHOWNOACTIVATE);
  return w;
}

DWORD WINAPI HungThread(void*) {
  Register(L"CadrelleHungWindow");
  ::CreateWindowExW(0, L"CadrelleHungWindow", L"hung caption", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300, 200,
                    nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  // Never pumps messages again: sent messages wait until the time-out.
  ::WaitForSingleObject(g_quit, INFINITE);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
  g_quit = ::OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
  if (!ready || !g_quit) return 3;

  HWND wpf = Make(kWpfOuter, L"wpf host", WS_OVERLAPPEDWINDOW, 0);
  Make(kWpfInner, L"wpf inner", WS_CHILD | WS_VISIBLE, 0, wpf);
  Make(L"Chrome_WidgetWin_1", L"chromium", WS_POPUP | WS_THICKFRAME, 0);
  Make(L"NUIDialog", L"office dialog", WS_POPUP | WS_CAPTION, 0);
  Make(L"EXCEL7", L"workbook", WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW);
  Make(L"CadrelleToolWindow", L"tool", WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_TOOLWINDOW);
  Make(L"CadrelleHelpDialog", L"help dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP);
  Register(L"TApplication");
  HWND appOwner = ::CreateWindowExW(0, L"TApplication", L"framework owner", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
  Make(L"CadrelleAppMain", L"app main", WS_OVERLAPPEDWINDOW, 0, appOwner);
  Make(L"CabinetWClass", L"folder", WS_OVERLAPPEDWINDOW, 0);
  Make(L"CadrelleRtlWindow", L"rtl", WS_OVERLAPPEDWINDOW, WS_EX_LAYOUTRTL);
  Make(L"CadrelleTransparency", L"transparency", WS_OVERLAPPEDWINDOW, 0);
  HANDLE hung = ::CreateThread(nullptr, 0, &HungThread, nullptr, 0, nullptr);
  // The hung thread's window must exist before the test looks for it.
  for (int i = 0; i < 200 && !::FindWindowW(L"CadrelleHungWindow", nullptr); ++i) ::Sleep(10);

  ::SetEvent(ready);
  for (;;) {
    const DWORD r = ::MsgWaitForMultipleObjects(1, &g_quit, FALSE, 20000, QS_ALLINPUT);
    if (r != WAIT_OBJECT_0 + 1) break;  // quit, time-out or failure
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  if (hung) {
    ::WaitForSingleObject(hung, 2000);
    ::CloseHandle(hung);
  }
  return 0;
}
