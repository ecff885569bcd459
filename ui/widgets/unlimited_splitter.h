#pragma once
// A splitter that resizes the sibling on its aligned side with no upper limit, only a least
// size: the size follows the mouse (Update), or a line follows it and the size is applied on
// release (Line, Pattern: a half-tone line). Escape, a lost capture, a lost focus and the
// splitter's end stop a drag cleanly: the line erased, the drawing context released and the
// focus given back to the window that had it, when that window still exists.
#include <windows.h>

#include "support/win/unique_handle.h"
#include "ui/widgets/event_slot.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

class UnlimitedSplitter : public WinWidget {
 public:
  enum class ResizeStyle { None, Line, Update, Pattern };

  UnlimitedSplitter();
  ~UnlimitedSplitter() override;

  ResizeStyle GetResizeStyle() const noexcept { return resizeStyle_; }
  void SetResizeStyle(ResizeStyle value) noexcept { resizeStyle_ = value; }
  int MinSize() const noexcept { return minSize_; }
  void SetMinSize(int value) noexcept { minSize_ = value; }
  bool AutoSnap() const noexcept { return autoSnap_; }
  void SetAutoSnap(bool value) noexcept { autoSnap_ = value; }
  bool Flat() const noexcept { return flat_; }
  void SetFlat(bool value);
  bool Beveled() const noexcept { return beveled_; }
  void SetBeveled(bool value);
  bool Dragging() const noexcept { return resized_ != nullptr; }
  // Whether the drag line shows now, and the size the drag has reached.
  bool LineVisible() const noexcept { return lineVisible_; }
  int PendingSize() const noexcept { return newSize_; }
  EventSlot<UnlimitedSplitter&> OnMoved;

 protected:
  void CreateParams(WindowParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PaintSelf(HDC dc) override;

 private:
  bool Vertical() const noexcept;
  // The visible, enabled sibling just outside the aligned side.
  Widget* FindResized() const;
  bool StillChild(Widget* widget) const;
  int SizeOf(const Widget& widget) const;
  void StartSizing(POINT screen);
  void Track(POINT screen);
  void ApplySize();
  void ToggleLine();
  void StopSizing();

  ResizeStyle resizeStyle_ = ResizeStyle::Pattern;
  int minSize_ = 30;
  bool autoSnap_ = true;
  bool flat_ = false;
  bool beveled_ = false;

  Widget* resized_ = nullptr;  // during a drag
  POINT downPos_{};
  int startSize_ = 0;
  int newSize_ = 0;
  int oldSize_ = -1;
  HDC lineDc_ = nullptr;
  win::Brush brush_;
  HGDIOBJ previousBrush_ = nullptr;
  bool lineVisible_ = false;
  int lineOffset_ = 0;
  HWND previousFocus_ = nullptr;
  bool stopping_ = false;
};

}  // namespace cadrelle::widgets
