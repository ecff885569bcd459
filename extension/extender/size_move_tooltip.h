#pragma once
// A tracking tooltip beside the cursor with up to two lines, for parts that show values while
// the window is moved or sized. It exists while a line is not empty, follows the cursor with
// each change, stays inside the work area of the cursor's monitor (left of the right edge,
// above the cursor at the bottom) and scales its font to the cursor's monitor.
#include <windows.h>

#include <array>
#include <string>
#include <string_view>

#include "support/win/unique_handle.h"

namespace cadrelle::hook {

class TSizeMoveTooltip {
 public:
  // owner: the extended window, the tooltip's tool.
  explicit TSizeMoveTooltip(HWND owner) noexcept : owner_(owner) {}
  ~TSizeMoveTooltip() { Destroy(); }
  TSizeMoveTooltip(const TSizeMoveTooltip&) = delete;
  TSizeMoveTooltip& operator=(const TSizeMoveTooltip&) = delete;

  // Sets line index (0 or 1); other indexes do nothing.
  void Show(int index, std::wstring_view caption);
  void Destroy() noexcept;
  HWND Window() const noexcept { return window_; }
  // The text shown: the lines joined by CR LF when both are set.
  const std::wstring& Caption() const noexcept { return caption_; }

 private:
  void Changed();
  bool Create();
  void Update();
  void ApplyFont();

  HWND owner_;
  HWND window_ = nullptr;
  std::array<std::wstring, 2> lines_;
  std::wstring caption_;
  int fontHeight_ = 0;  // the status font's height at the system DPI
  LOGFONTW logFont_{};
  win::Font font_;  // none: the stock system font
};

// How far below the cursor the tooltip goes at 96 DPI: less beside the sizing cursors.
int SizeMoveTooltipOffset() noexcept;

}  // namespace cadrelle::hook
