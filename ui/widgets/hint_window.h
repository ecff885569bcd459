#pragma once
// The program's one hint window: it shows the hint of the widget under the mouse (when that
// widget shows hints) below the cursor and stays until the mouse leaves that widget or its
// hide pause has passed. Its font is the screen's hint font unless the program's show-hint
// handler sets another.
#include <windows.h>

#include <climits>
#include <functional>
#include <string>

#include "support/win/unique_handle.h"
#include "ui/widgets/widget.h"

namespace cadrelle::widgets {

// The system's status font, which the screen shows hints in, in points at the system's DPI.
FontDescription ScreenHintFont();

class HintWindow {
 public:
  // A hide pause that never ends: the hint stays until the mouse leaves.
  static constexpr int kNeverHide = INT_MAX;
  static constexpr int kDefaultHidePause = 2500;
  // Asked before a hint shows: it may change the text, forbid the hint or change the font.
  using ShowHintHandler = std::function<void(std::wstring& hint, bool& canShow, const Widget& control)>;

  HintWindow();
  ~HintWindow();
  HintWindow(const HintWindow&) = delete;
  HintWindow& operator=(const HintWindow&) = delete;

  // A mouse message of the main loop (WM_MOUSEMOVE, WM_MOUSELEAVE).
  void MouseMessage(const MSG& message);
  void Hide();
  // The widget whose hint shows; null when none does.
  const Widget* Current() const noexcept { return current_; }
  HWND Handle() const noexcept { return tip_.get(); }
  // A widget going away stops being shown.
  void Forget(const Widget* widget) noexcept;

  // Milliseconds a hint shows; kNeverHide: until the mouse leaves.
  int HidePause() const noexcept { return hidePause_; }
  void SetHidePause(int milliseconds) noexcept { hidePause_ = milliseconds; }
  // Drawn at the system's DPI.
  const FontDescription& Font() const noexcept { return font_; }
  void SetFont(const FontDescription& font) { font_ = font; }
  void SetOnShowHint(ShowHintHandler handler) { onShowHint_ = std::move(handler); }

 private:
  static void CALLBACK HideTimer(HWND, UINT, UINT_PTR, DWORD);
  void ShowFor(const Widget& widget, HWND window, POINT screenPoint);
  void ApplyFont();
  void StopHideTimer() noexcept;

  win::Window tip_;
  const Widget* current_ = nullptr;
  // The widget whose hint hid after its pause, or was refused, while the mouse stays on it.
  const Widget* pausedOn_ = nullptr;
  HWND tracked_ = nullptr;
  std::wstring text_;
  int hidePause_ = kDefaultHidePause;
  UINT_PTR hideTimer_ = 0;
  FontDescription font_;
  FontDescription shownFont_;
  win::Font tipFont_;
  ShowHintHandler onShowHint_;
};

// Told the hint of the widget the mouse moved onto (empty when it has none): status bars that
// show hints. One listener per key; the key's owner removes it before it goes.
using HintListener = std::function<void(const std::wstring& hint)>;
void SetHintListener(const void* key, HintListener listener);
void RemoveHintListener(const void* key) noexcept;

}  // namespace cadrelle::widgets
