#pragma once
// Bars along a form's edges: a status bar of one owner-drawn line (a text with line breaks
// shows on one line, cut with an ellipsis) and a control bar whose children are bands in rows
// of a fixed height; a right click asks for the bar's band menu.
#include <string>

#include "ui/widgets/frame.h"

namespace cadrelle::widgets {

class StatusBar : public WinWidget {
 public:
  StatusBar();
  ~StatusBar() override;
  // Shows the hint of the widget under the mouse (the application's hint window tells it).
  void SetAutoHint(bool value);
  const std::wstring& Text() const noexcept { return text_; }
  void SetText(std::wstring text);
  // The one line a text is drawn as: every CR LF pair removed.
  static std::wstring OneLine(std::wstring_view text);

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  std::wstring text_;
};

class ControlBar : public Frame {
 public:
  ControlBar();
  int RowSize() const noexcept { return rowSize_; }
  void SetRowSize(int value);
  bool AutoSize() const noexcept { return autoSize_; }
  void SetAutoSize(bool value);
  // The height the rows of the visible bands take.
  int RowsHeight() const;
  EventSlot<ControlBar&> OnMouseUp;
  // The point on the screen; handled set by the handler.
  EventSlot<ControlBar&, POINT, bool&> OnContextPopup;

 protected:
  void CreateParams(WindowParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void AlignControls() override;

 private:
  int rowSize_ = 26;
  bool autoSize_ = false;
};

}  // namespace cadrelle::widgets
