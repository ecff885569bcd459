#pragma once
// The drag-to-pick control of the configuration program: the user presses the left mouse
// button on its crosshair picture and drags over the screen; the window under the cursor is
// outlined and reported as it changes, and releasing the button ends the pick (the result is
// the window last reported). The right button, Escape or a lost mouse capture cancel the pick.
//
// A child window of its own class, 32 x 32 pixels. Its pictures and cursor come from the
// resources of a module (resources/find_window.rc): the bitmaps "FINDWINDOWON" (dragging),
// "FINDWINDOWOFF" (idle), "FINDWINDOWDISABLED" and the cursor "FINDWINDOWCURSOR". Used on
// the thread that created it; handlers must not destroy the control.
#include <windows.h>

#include <functional>
#include <memory>

namespace cadrelle {

inline constexpr wchar_t kFindWindowClassName[] = L"Tarnwell_FindWindowPicker";
inline constexpr int kFindWindowSize = 32;

class TBitmap;

class TFindWindow {
 public:
  // The handler may change the window or cancel its selection.
  using TBeforeSelectWindowEvent = std::function<void(TFindWindow& sender, HWND& window, bool& cancel)>;
  using TAfterSelectWindowEvent = std::function<void(TFindWindow& sender, HWND window)>;
  using TNotifyEvent = std::function<void(TFindWindow& sender)>;

  // Creates the control in the parent at (x, y); resources from the module (the program when
  // null). Raises std::runtime_error when the window cannot be made.
  TFindWindow(HWND parent, int x, int y, HMODULE resources = nullptr);
  TFindWindow(const TFindWindow&) = delete;
  TFindWindow& operator=(const TFindWindow&) = delete;
  ~TFindWindow();

  HWND Handle() const noexcept { return window_; }
  bool Picking() const noexcept { return picking_; }
  // The window now outlined; none outside a drag.
  HWND CurrentWindow() const noexcept { return current_; }

  bool CanSelectChildWindows() const noexcept { return canSelectChildWindows_; }
  void SetCanSelectChildWindows(bool value) noexcept { canSelectChildWindows_ = value; }
  bool CanSelectMDIWindows() const noexcept { return canSelectMdiWindows_; }
  void SetCanSelectMDIWindows(bool value) noexcept { canSelectMdiWindows_ = value; }
  bool Enabled() const noexcept;
  void SetEnabled(bool value);

  TBeforeSelectWindowEvent BeforeSelectWindow;
  TAfterSelectWindowEvent AfterSelectWindow;
  TNotifyEvent CancelSelectWindow;
  // The left button went down on the control and the pick began.
  TNotifyEvent StartSelectWindow;
  // The pick ended, whatever ended it (release, cancel, lost capture), after the outline went
  // and the capture was given back; not raised when the control is destroyed during a pick.
  TNotifyEvent EndSelectWindow;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void StartPicking();
  void Track(POINT screenPoint);
  void CancelPicking();
  void EndPicking();
  void Paint();

  HWND window_ = nullptr;
  std::unique_ptr<TBitmap> on_;
  std::unique_ptr<TBitmap> off_;
  std::unique_ptr<TBitmap> disabled_;
  HCURSOR pickerCursor_ = nullptr;  // shared resource cursor: never destroyed
  HCURSOR savedCursor_ = nullptr;
  bool picking_ = false;
  HWND current_ = nullptr;
  bool canSelectChildWindows_ = true;
  bool canSelectMdiWindows_ = false;
};

}  // namespace cadrelle
