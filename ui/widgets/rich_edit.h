#pragma once
// A read-only rich text display (the system's rich edit: "RICHEDIT50W", else "RichEdit20W"),
// without border or scroll bars, that asks for the height of its text (OnResizeRequest).
#include <string>

#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

class RichEditBox : public WinWidget {
 public:
  RichEditBox();
  // A text starting "{\rtf" is rich text, any other plain.
  void SetText(const std::wstring& text);
  void SetTextColor(TColor color);
  // Sends EM_REQUESTRESIZE: the control answers with the rectangle its text needs.
  void RequestResize();
  // The class the window was made of (empty before).
  const std::wstring& ClassName() const noexcept { return className_; }
  EventSlot<RichEditBox&, const RECT&> OnResizeRequest;

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void ApplyText();
  std::wstring text_;
  std::wstring className_;
  TColor textColor_ = clBtnText;
};

}  // namespace cadrelle::widgets
