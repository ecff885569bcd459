#pragma once
// The four user32 window-procedure entries the thunks and utility windows use, bound once.
#include <windows.h>

namespace cadrelle::hook {

struct WindowProcEntries {
  WNDPROC DefWindowProcA = nullptr;
  WNDPROC DefWindowProcW = nullptr;
  void* CallWindowProcA = nullptr;
  void* CallWindowProcW = nullptr;
};

// Binds the entries (once; the library does it at load, programs on first use).
const WindowProcEntries& BindWindowProcEntries();

WNDPROC DefaultWindowProc(bool unicode);
void* CallWindowProcEntry(bool unicode);

// A procedure whose code is not readable (its module was unloaded) is replaced by the default
// window procedure of the window's character set.
void ValidateWndProc(bool unicode, WNDPROC& procedure);

}  // namespace cadrelle::hook
