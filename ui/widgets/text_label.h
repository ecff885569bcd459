#pragma once
// A windowless text: aligned, laid out top, centre or bottom, optionally word-wrapped or cut
// with a word ellipsis, and cut to a visible width and height. A disabled label draws its
// text embossed (highlight one pixel right and down, then shadow).
#include <string>

#include "ui/widgets/graphic_widget.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

// "tlTop", "tlCenter", "tlBottom".
enum class TextLayout { Top, Center, Bottom };

class Label : public GraphicWidget {
 public:
  Label();
  TextAlign Alignment() const noexcept { return alignment_; }
  void SetAlignment(TextAlign value);
  TextLayout Layout() const noexcept { return layout_; }
  void SetLayout(TextLayout value);
  bool WordWrap() const noexcept { return wordWrap_; }
  void SetWordWrap(bool value);
  bool WordEllipsis() const noexcept { return wordEllipsis_; }
  void SetWordEllipsis(bool value);
  int VisibleWidth() const noexcept { return visibleWidth_; }
  void SetVisibleWidth(int value);
  int VisibleHeight() const noexcept { return visibleHeight_; }
  void SetVisibleHeight(int value);
  bool Transparent() const noexcept { return transparent_; }
  void SetTransparent(bool value);
  // The windowed widget the label's accelerator stands for. Kept as its window, so a widget
  // gone meanwhile is found gone, not used.
  WinWidget* FocusControl() const noexcept { return WinWidget::FromHandle(focusWindow_); }
  void SetFocusControl(WinWidget* control) { focusWindow_ = control ? control->Handle() : nullptr; }

  // Alt and the character after the caption's "&" focus the focus control.
  bool Accelerate(wchar_t key) override;
  // The text's size laid out in the width (word-wrapped) or on its lines.
  SIZE MeasureCaption(int width) const;
  void Paint(TCanvas& canvas) override;

 protected:
  void CaptionChanged() override { Invalidate(); }

 private:
  unsigned TextFormat() const noexcept;

  TextAlign alignment_ = TextAlign::Left;
  TextLayout layout_ = TextLayout::Top;
  bool wordWrap_ = false;
  bool wordEllipsis_ = false;
  bool transparent_ = false;
  int visibleWidth_ = 0;
  int visibleHeight_ = 0;
  HWND focusWindow_ = nullptr;
};

}  // namespace cadrelle::widgets
