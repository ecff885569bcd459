#pragma once
// How the program that links the menus builds them. The library build (the default: the hook
// library and every test) keeps captions as text, gives every item a command id and shows each
// popup for a window of its caller. The center's build (center/core/center_menu_build.h) keeps
// wide captions as hexadecimal text, takes no command ids for separators and gives every popup
// a window of its own, made through the window-procedure thunks that the support library
// cannot link. A program chooses its build once, before it makes its first menu.
#include <windows.h>

namespace cadrelle {

class TPopupList;

// Makes and destroys the windows of the popup list; their messages must reach
// TPopupList::ProcessMessage of the list they were made for.
class IPopupWindowHost {
 public:
  virtual HWND CreatePopupWindow(TPopupList& list) = 0;
  virtual void DestroyPopupWindow(HWND window) noexcept = 0;

 protected:
  ~IPopupWindowHost() = default;
};

struct MenuBuild {
  // A caption of an item marked WideString holds its UTF-16 text as hexadecimal digits (four a
  // character, low byte first); everything that shows or compares the caption decodes it.
  bool wideCaptionsAsHex = false;
  // A separator holds no command id: the caption "-" gives the id back, leaving it takes one.
  bool separatorsHoldNoCommand = false;
  // With a host, every popup gets a window of its own while it is listed, and the list one
  // while it has popups. Not owned; it must outlive every popup.
  IPopupWindowHost* popupWindows = nullptr;
};

void SetMenuBuild(const MenuBuild& build) noexcept;
const MenuBuild& CurrentMenuBuild() noexcept;

}  // namespace cadrelle
