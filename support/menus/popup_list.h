#pragma once
// The process's popup menus, and the routing of the six menu messages (WM_COMMAND,
// WM_INITMENUPOPUP, WM_MENUSELECT, WM_MENUCHAR, WM_DRAWITEM, WM_MEASUREITEM) to the popup that
// owns the item concerned. The owner window's procedure hands every message to
// ProcessMessage; what no popup handles goes to the default window procedure.
//
// Popups are used on the thread that made them, so a message is offered only to the popups of
// the thread that receives it; the list itself is changed under its lock.
#include <windows.h>

#include <memory>
#include <vector>

#include "support/menus/menu_message.h"
#include "support/win/critical_section.h"

namespace cadrelle {

class TPopupMenu;
class IPopupWindowHost;

class TPopupList {
 public:
  TPopupList() = default;
  TPopupList(const TPopupList&) = delete;
  TPopupList& operator=(const TPopupList&) = delete;
  virtual ~TPopupList();

  // In the center's build, Add gives a popup without a window one of its own and the list
  // one when it was empty; Remove destroys them (the list's when it empties).
  void Add(TPopupMenu& popup);
  void Remove(TPopupMenu& popup) noexcept;
  int Count() const noexcept;
  // The list's own window (center's build, while it has popups).
  HWND Window() const noexcept { return window_; }

  // Never throws: an exception of a handler ends the message's handling.
  void ProcessMessage(HWND window, MenuMessage& message) noexcept;
  // The menu messages only: false (Result untouched) when no popup of this thread took it.
  bool DispatchMenuMessage(HWND window, MenuMessage& message) noexcept;

 protected:
  virtual void WndProc(HWND window, MenuMessage& message);
  // The popups made by the calling thread, in creation order (a copy taken under the lock).
  std::vector<TPopupMenu*> ThisThreadsPopups() const;

 private:

  mutable win::CriticalSection lock_;
  std::vector<TPopupMenu*> popups_;  // in creation order
  HWND window_ = nullptr;
  IPopupWindowHost* windowHost_ = nullptr;
};

// The process's list, made on first use; nullptr once FinalizeMenus ran.
TPopupList* PopupList() noexcept;
// Frees the list (the module unloads); popups destroyed later leave no trace.
void FinalizeMenus() noexcept;
// Makes the list the process's list, freeing the previous one (a program that draws its menus
// in a style of its own, before its first popup). Nothing once FinalizeMenus ran.
void InstallPopupList(std::unique_ptr<TPopupList> list) noexcept;

}  // namespace cadrelle
