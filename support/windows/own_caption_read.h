#pragma once
// A caption read the library makes for itself (its rule matching) draws nothing on the window.
// What paints itself again after every WM_GETTEXT, because whoever reads the text may be about
// to draw the caption over it, may let such a read pass. The reader marks its read of a window
// for the read's duration on its own thread, so only a read the window's own thread makes (a
// call of its procedure) is told apart; one the reader sends from another thread is answered as
// any other.
#include <windows.h>

namespace cadrelle {

class OwnCaptionRead {
 public:
  // Without a free place (more threads reading at once than it has) the read goes unmarked,
  // and is answered as any other.
  explicit OwnCaptionRead(HWND window) noexcept;
  ~OwnCaptionRead();
  OwnCaptionRead(const OwnCaptionRead&) = delete;
  OwnCaptionRead& operator=(const OwnCaptionRead&) = delete;

  // Whether this thread is reading the window's caption under a mark: asked on the window's
  // thread while it answers WM_GETTEXT. No lock, no allocation.
  static bool Underway(HWND window) noexcept;

 private:
  int place_ = -1;
};

}  // namespace cadrelle
