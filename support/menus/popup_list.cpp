#include "support/menus/popup_list.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "support/graphics/borrowed_canvas.h"
#include "support/menus/menu_build.h"
#include "support/menus/owner_drawn_measure.h"
#include "support/menus/popup_menu.h"

namespace cadrelle {
namespace {

class InstanceLock {
 public:
  InstanceLock() noexcept { ::AcquireSRWLockExclusive(&lock_); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock() { ::ReleaseSRWLockExclusive(&lock_); }

 private:
  static inline constinit SRWLOCK lock_ = SRWLOCK_INIT;
};

constinit std::unique_ptr<TPopupList> g_list;
constinit bool g_finalized = false;

// Runs before g_list's own destructor (destruction runs in reverse order), so popups freed
// during the module's end find no list instead of a destroyed one.
struct ModuleEnd {
  ~ModuleEnd() { FinalizeMenus(); }
};
constinit ModuleEnd g_moduleEnd;

bool IsMenuMessage(UINT msg) noexcept {
  switch (msg) {
    case WM_COMMAND:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_MENUCHAR:
    case WM_DRAWITEM:
    case WM_MEASUREITEM: return true;
    default: return false;
  }
}

// The typed character as UTF-16: an ANSI window receives it in its code page.
wchar_t MenuCharacter(HWND window, WPARAM wParam) noexcept {
  const auto code = LOWORD(wParam);
  if (!window || ::IsWindowUnicode(window) || code > 0xFF) return static_cast<wchar_t>(code);
  const char ansi = static_cast<char>(code);
  wchar_t wide = 0;
  return ::MultiByteToWideChar(CP_ACP, 0, &ansi, 1, &wide, 1) == 1 ? wide : static_cast<wchar_t>(code);
}

bool HandleMessage(TPopupMenu& popup, HWND window, MenuMessage& message) {
  switch (message.Msg) {
    case WM_COMMAND:
      // A control's notification carries the control; only menus (and accelerators) send none.
      if (message.LParam != 0) return false;
      return popup.DispatchCommand(LOWORD(message.WParam));
    case WM_INITMENUPOPUP: return popup.DispatchPopup(reinterpret_cast<HMENU>(message.WParam));
    case WM_MENUSELECT: {
      const UINT flags = HIWORD(message.WParam);
      if (flags & MF_POPUP) {
        const std::uintptr_t handle =
            message.LParam ? reinterpret_cast<std::uintptr_t>(
                                 ::GetSubMenu(reinterpret_cast<HMENU>(message.LParam), LOWORD(message.WParam)))
                           : static_cast<std::uintptr_t>(-1);
        return popup.FindItem(handle, TFindItemKind::fkHandle) != nullptr;
      }
      return popup.FindItem(LOWORD(message.WParam), TFindItemKind::fkCommand) != nullptr;
    }
    case WM_MENUCHAR: {
      const auto menu = reinterpret_cast<HMENU>(message.LParam);
      if (!menu || (menu != popup.Items()->HandleIfMade() &&
                    !popup.FindItem(reinterpret_cast<std::uintptr_t>(menu), TFindItemKind::fkHandle)))
        return false;
      MenuMessage typed = message;
      typed.WParam = MAKEWPARAM(MenuCharacter(window, message.WParam), HIWORD(message.WParam));
      popup.ProcessMenuChar(typed);
      message.Result = typed.Result;
      return true;
    }
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
      TMenuItem* item = popup.FindItem(draw->itemID, TFindItemKind::fkCommand);
      if (!item) return false;
      BorrowedCanvas canvas(draw->hDC);
      canvas.Font() = popup.MenuFont();
      item->PaintOwnerDrawn(canvas, draw->rcItem, draw->itemState);
      message.Result = TRUE;
      return true;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
      TMenuItem* item = popup.FindItem(measure->itemID, TFindItemKind::fkCommand);
      if (!item) return false;
      const bool measured = MeasureOnWindowDc(window, *measure, [&](TCanvas& canvas, int& width, int& height) {
        canvas.Font() = popup.MenuFont();
        item->MeasureItem(canvas, width, height);
      });
      if (!measured) return false;
      message.Result = TRUE;
      return true;
    }
    default: return false;
  }
}

}  // namespace

TPopupList::~TPopupList() {
  // Windows whose procedure leads into the list must not outlive it (popups still alive now
  // were never freed; their later destruction finds no list).
  for (TPopupMenu* popup : popups_) {
    if (!popup->ownWindow_) continue;
    if (popup->WindowHandle() == popup->ownWindow_) popup->SetWindowHandle(nullptr);
    popup->ownWindowHost_->DestroyPopupWindow(std::exchange(popup->ownWindow_, nullptr));
  }
  if (window_) windowHost_->DestroyPopupWindow(std::exchange(window_, nullptr));
}

void TPopupList::Add(TPopupMenu& popup) {
  win::CriticalSectionLock lock(lock_);
  if (IPopupWindowHost* host = CurrentMenuBuild().popupWindows) {
    if (!popup.WindowHandle()) {
      popup.ownWindow_ = host->CreatePopupWindow(*this);
      popup.ownWindowHost_ = host;
      popup.SetWindowHandle(popup.ownWindow_);
    }
    if (popups_.empty() && !window_) {
      window_ = host->CreatePopupWindow(*this);
      windowHost_ = host;
    }
  }
  popups_.push_back(&popup);
}

void TPopupList::Remove(TPopupMenu& popup) noexcept {
  win::CriticalSectionLock lock(lock_);
  if (const auto it = std::find(popups_.begin(), popups_.end(), &popup); it != popups_.end()) popups_.erase(it);
  if (popups_.empty() && window_) {
    windowHost_->DestroyPopupWindow(window_);
    window_ = nullptr;
  }
  if (popup.ownWindow_) {
    // Only the window made for the popup goes; a window its caller set stays the caller's.
    if (popup.WindowHandle() == popup.ownWindow_) popup.SetWindowHandle(nullptr);
    popup.ownWindowHost_->DestroyPopupWindow(popup.ownWindow_);
    popup.ownWindow_ = nullptr;
  }
}

int TPopupList::Count() const noexcept {
  win::CriticalSectionLock lock(lock_);
  return static_cast<int>(popups_.size());
}

std::vector<TPopupMenu*> TPopupList::ThisThreadsPopups() const {
  const DWORD thread = ::GetCurrentThreadId();
  win::CriticalSectionLock lock(lock_);
  std::vector<TPopupMenu*> result;
  for (TPopupMenu* popup : popups_)
    if (popup->ThreadId() == thread) result.push_back(popup);
  return result;
}

bool TPopupList::DispatchMenuMessage(HWND window, MenuMessage& message) noexcept {
  if (!IsMenuMessage(message.Msg)) return false;
  // A control's owner-drawn item (a list box, a button) is no menu item, whatever its number.
  if (message.Msg == WM_DRAWITEM || message.Msg == WM_MEASUREITEM) {
    if (!message.LParam) return false;
    const UINT type = message.Msg == WM_DRAWITEM ? reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam)->CtlType
                                                 : reinterpret_cast<const MEASUREITEMSTRUCT*>(message.LParam)->CtlType;
    if (type != ODT_MENU) return false;
  }
  try {
    // A handler may free popups of this thread (its own, typically): the walk ends at the first
    // that handles the message, and the others are not touched after a handler ran.
    for (TPopupMenu* popup : ThisThreadsPopups())
      if (HandleMessage(*popup, window, message)) return true;
    return false;
  } catch (...) {
    // A failing handler must not break the owner window's message processing.
    return true;
  }
}

void TPopupList::WndProc(HWND window, MenuMessage& message) {
  if (DispatchMenuMessage(window, message)) return;
  // The default procedure of the window's own character set: text-carrying messages of a
  // Unicode window would be misread by the ANSI one.
  message.Result = (window && ::IsWindowUnicode(window))
                       ? ::DefWindowProcW(window, message.Msg, message.WParam, message.LParam)
                       : ::DefWindowProcA(window, message.Msg, message.WParam, message.LParam);
}

void TPopupList::ProcessMessage(HWND window, MenuMessage& message) noexcept {
  try {
    WndProc(window, message);
  } catch (...) {
  }
}

TPopupList* PopupList() noexcept {
  InstanceLock lock;
  if (!g_list && !g_finalized) {
    try {
      g_list = std::make_unique<TPopupList>();
    } catch (...) {
      return nullptr;
    }
  }
  return g_list.get();
}

void InstallPopupList(std::unique_ptr<TPopupList> list) noexcept {
  {
    InstanceLock lock;
    if (g_finalized) return;
    std::swap(list, g_list);
  }
  // The previous list goes outside the lock (its windows are destroyed).
}

void FinalizeMenus() noexcept {
  std::unique_ptr<TPopupList> list;
  {
    InstanceLock lock;
    g_finalized = true;
    list = std::move(g_list);
  }
}

}  // namespace cadrelle
