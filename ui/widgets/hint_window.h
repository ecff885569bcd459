#pragma once
// The program's one hint window: it shows the hint of the widget under the mouse (when that
// widget shows hints) below the cursor and stays until the mouse leaves that widget.
#include <windows.h>

#include <functional>
#include <string>

#include "support/win/unique_handle.h"

namespace cadrelle::widgets {

class Widget;

class HintWindow {
 public:
  HintWindow() = default;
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

 private:
  void ShowFor(const Widget& widget, HWND window, POINT screenPoint);

  win::Window tip_;
  const Widget* current_ = nullptr;
  HWND tracked_ = nullptr;
  std::wstring text_;
};

// Told the hint of the widget the mouse moved onto (empty when it has none): status bars that
// show hints. One listener per key; the key's owner removes it before it goes.
using HintListener = std::function<void(const std::wstring& hint)>;
void SetHintListener(const void* key, HintListener listener);
void RemoveHintListener(const void* key) noexcept;

}  // namespace cadrelle::widgets
