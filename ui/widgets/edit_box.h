#pragma once
// A text box (the system's EDIT class): one line or several (a memo), aligned, read-only, of
// limited length, optionally with a small icon in a strip left of the text (the strip is
// non-client area, so the text never runs under the icon). OnKeyPress sees every typed
// character first and may replace it (0 swallows it); OnChange follows every change of the
// text, the program's too unless muted.
#include <string>

#include "support/win/unique_handle.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

enum class ScrollBars { None, Horizontal, Vertical, Both };

class EditBox : public WinWidget {
 public:
  explicit EditBox(bool multiLine = false);
  ~EditBox() override;

  std::wstring Text() const;
  // Sets the text (OnChange follows unless muted).
  void SetText(const std::wstring& text);
  TextAlign Alignment() const noexcept { return alignment_; }
  void SetAlignment(TextAlign value);
  bool ReadOnly() const noexcept { return readOnly_; }
  void SetReadOnly(bool value);
  int MaxLength() const noexcept { return maxLength_; }
  void SetMaxLength(int value);
  bool WordWrap() const noexcept { return wordWrap_; }
  void SetWordWrap(bool value);
  ScrollBars GetScrollBars() const noexcept { return scrollBars_; }
  void SetScrollBars(ScrollBars value);
  // Whether the user changed the text since the program last set it.
  bool Modified() const;

  // Selection in characters.
  int SelStart() const;
  int SelLength() const;
  void SetSelection(int start, int length);
  void ReplaceSelection(const std::wstring& text);

  // The edit keeps its own copy of the icon (null: none) and destroys it when replaced or gone.
  void SetIcon(HICON icon);
  HICON Icon() const noexcept { return icon_.get(); }
  // The height that fits one line of the font.
  int AutoHeight();

  EventSlot<EditBox&> OnChange;
  EventSlot<EditBox&, wchar_t&> OnKeyPress;
  EventSlot<EditBox&> OnExit;
  // WM_TIMER of the edit's window (timers the owner set on it), with the timer's id.
  EventSlot<EditBox&, UINT_PTR> OnTimer;

 protected:
  void CreateParams(WindowParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void HandleCreated() override;
  void CaptionChanged() override;

 private:
  // Styles that only a new window takes.
  void Recreate();
  int IconStripWidth() const noexcept;

  bool multiLine_;
  TextAlign alignment_ = TextAlign::Left;
  bool readOnly_ = false;
  int maxLength_ = 0;
  bool wordWrap_ = true;
  ScrollBars scrollBars_ = ScrollBars::None;
  win::Icon icon_;
};

}  // namespace cadrelle::widgets
