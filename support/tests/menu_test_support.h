#pragma once
// Pieces of the menu tests: items added by caption, entries of a live menu handle read back,
// and an owner window that shows popups in the tests' virtual desktop and scripts them on
// every WM_ENTERIDLE (sent each time an open menu has handled its input).
#include <windows.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/menus/menu_item.h"
#include "support/menus/popup_list.h"
#include "support/menus/popup_menu.h"
#include "support/tests/helpers/pump.h"

namespace cadrelle::test {

inline TMenuItem* NewItem(TMenuItem& parent, std::wstring_view caption) {
  auto item = MakeComponent<TMenuItem>(nullptr);
  item->SetCaption(caption);
  return parent.Add(std::move(item));
}

// One entry of a menu handle, read with GetMenuItemInfoW.
struct Entry {
  std::wstring text;
  UINT id = 0;
  UINT type = 0;
  UINT state = 0;
  HMENU subMenu = nullptr;
};

inline Entry ReadEntry(HMENU menu, int position) {
  wchar_t text[256] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
  info.dwTypeData = text;
  info.cch = 255;
  Entry entry;
  if (!::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) return entry;
  entry.text = (info.fType & (MFT_OWNERDRAW | MFT_SEPARATOR)) ? L"" : text;
  entry.id = info.wID;
  entry.type = info.fType;
  entry.state = info.fState;
  entry.subMenu = info.hSubMenu;
  return entry;
}

// The texts of the handle's entries joined by "|" ("-" for a separator).
inline std::wstring EntryTexts(HMENU menu) {
  std::wstring texts;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const Entry entry = ReadEntry(menu, i);
    if (i > 0) texts += L'|';
    texts += (entry.type & MFT_SEPARATOR) ? L"-" : entry.text;
  }
  return texts;
}

// The captions of the sub-items joined by "|".
inline std::wstring Captions(const TMenuItem& parent) {
  std::wstring captions;
  for (int i = 0; i < parent.Count(); ++i) {
    if (i > 0) captions += L'|';
    captions += parent.Items(i)->Caption();
  }
  return captions;
}

inline void SendKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    INPUT up = down;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(down);
    inputs.push_back(up);
  }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The open menu's window of the calling thread's desktop; null when none is shown.
inline HWND ShownMenuWindow() {
  const HWND menu = ::FindWindowW(L"#32768", nullptr);
  return menu && ::IsWindowVisible(menu) ? menu : nullptr;
}

// Opens a menu (open: false when it could not even be asked for) and types the keys into it
// once its window shows; true when the effect came. Keys the menu did not take (no effect
// while it stays open) are not typed into it again: it is closed and opened anew, at most
// three times.
inline bool ChooseByKeys(const std::function<bool()>& open, std::initializer_list<WORD> keys,
                         const std::function<bool()>& effect) {
  using cadrelle::testing::PumpUntil;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!open()) return false;
    if (!PumpUntil([] { return ShownMenuWindow() != nullptr; }, 10000)) continue;
    SendKeys(keys);
    const bool done = PumpUntil(effect, 5000);
    if (!done && ShownMenuWindow()) SendKeys({VK_ESCAPE});
    PumpUntil([] { return ShownMenuWindow() == nullptr; }, 5000);
    if (done) return true;
  }
  return false;
}

// A shown window that owns popups: it takes the focus, hands every message to the popup list
// and runs a script on every WM_ENTERIDLE of an open menu.
class PopupOwner {
 public:
  using IdleScript = std::function<void(HWND menuWindow, int idle)>;

  PopupOwner() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &PopupOwner::Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CadrelleMenuTestOwner";
    ::RegisterClassW(&wc);
    window_ = ::CreateWindowExW(0, wc.lpszClassName, L"menu owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300, 300,
                                200, nullptr, nullptr, wc.hInstance, this);
    ::SetForegroundWindow(window_);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
  PopupOwner(const PopupOwner&) = delete;
  PopupOwner& operator=(const PopupOwner&) = delete;
  ~PopupOwner() { ::DestroyWindow(window_); }

  HWND Handle() const { return window_; }
  bool Foreground() const { return ::GetForegroundWindow() == window_; }

  // Shows the popup for this window and returns when it closed. A guard closes a menu that
  // stays open for 20 s (a script that lost its input) and reports it.
  void Show(TPopupMenu& popup, IdleScript script, int x = 100, int y = 100) {
    script_ = std::move(script);
    idles_ = 0;
    guardFired = false;
    popup.SetWindowHandle(window_);
    ::SetTimer(window_, kGuardTimer, 20000, nullptr);
    popup.Popup(x, y);
    ::KillTimer(window_, kGuardTimer);
    script_ = nullptr;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }

  std::vector<LRESULT> menuCharResults;
  bool guardFired = false;

 private:
  static constexpr UINT_PTR kGuardTimer = 77;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE)
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<PopupOwner*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && msg == WM_TIMER && wParam == kGuardTimer) {
      self->guardFired = true;
      ::EndMenu();
      return 0;
    }
    if (self && msg == WM_ENTERIDLE && wParam == MSGF_MENU && self->script_)
      self->script_(reinterpret_cast<HWND>(lParam), ++self->idles_);
    MenuMessage message{msg, wParam, lParam, 0};
    if (msg == WM_NCCREATE || msg == WM_NCDESTROY || !PopupList()) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    PopupList()->ProcessMessage(hwnd, message);
    if (self && msg == WM_MENUCHAR) self->menuCharResults.push_back(message.Result);
    return message.Result;
  }

  HWND window_ = nullptr;
  IdleScript script_;
  int idles_ = 0;
};

// Types keys into the next menu that shows, from a thread of its own (the menu's loop holds
// the test's thread), and reads its entries first.
class MenuTyper {
 public:
  explicit MenuTyper(std::vector<WORD> keys) {
    HDESK desktop = ::GetThreadDesktop(::GetCurrentThreadId());
    thread_ = std::thread([this, desktop, keys] {
      ::SetThreadDesktop(desktop);
      const ULONGLONG end = ::GetTickCount64() + 15000;
      HWND menu = nullptr;
      while (!(menu = ShownMenuWindow()) && ::GetTickCount64() < end) ::Sleep(20);
      if (menu) {
        shown = true;
        if (HMENU handle = reinterpret_cast<HMENU>(::SendMessageW(menu, MN_GETHMENU, 0, 0)))
          for (int i = 0; i < ::GetMenuItemCount(handle); ++i) states.push_back(ReadEntry(handle, i).state);
      }
      for (WORD key : keys) SendKeys({key});
      if (!menu) SendKeys({VK_ESCAPE});
    });
  }
  ~MenuTyper() { Join(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  std::atomic<bool> shown{false};
  std::vector<UINT> states;

 private:
  std::thread thread_;
};

}  // namespace cadrelle::test
