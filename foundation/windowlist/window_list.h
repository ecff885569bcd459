#pragma once
// The visible application windows of the desktop, each with its caption, executable and class,
// for the form that lets the user pick a window from a list.
#include <windows.h>

#include <string>

#include "support/collections/object_collection.h"

namespace cadrelle {

// One window, read once when its entry is made. Texts are kept wide, as the system gives them,
// so captions outside the code page reach the form intact.
struct TWindowData {
  HWND Wnd = nullptr;
  std::wstring Caption;    // read with a 100 ms time-out per message
  std::wstring FileName;   // full long path of the owning executable
  std::wstring ClassName;  // normalized for rule matching
};

// Entries under the key "wnd_" + the decimal handle, in the order they were added.
class TWindowDataList : public TObjectCollection<TWindowData> {
 public:
  static std::string KeyOf(HWND window);
  // The entry of the window; a new one at the end when there is none.
  TWindowData* AddWindow(HWND window);
};

// Adds every visible top-level application window that is neither a messenger client's window
// nor of a class in the built-in list of system and auxiliary classes. Nothing for no list.
void EnumWindowsToList(TWindowDataList* list);

}  // namespace cadrelle
