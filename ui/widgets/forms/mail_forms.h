#pragma once
// "TEmailNotificationsForm" (subscribe to or leave the newsletter) and "TTellAFriendForm" (a
// recommendation): each composes a mail in the user's mail program on OK.
#include "ui/widgets/button.h"
#include "ui/widgets/check_button.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/forms/small_form.h"

namespace cadrelle::widgets {

// The info memo above, OK and Cancel (or Later) below: what both forms share.
class TMailForm : public TSmallForm {
 public:
  Button& OkButton() noexcept { return okButton_; }
  Button& CancelButton() noexcept { return cancelButton_; }
  EditBox& InfoMemo() noexcept { return infoMemo_; }

 protected:
  TMailForm(HWND parentWindow, const std::wstring& caption, const std::wstring& info, const std::wstring& cancelText);
  void FitToTexts() override;
  Frame mainPanel_, commandPanel_;

 private:
  EditBox infoMemo_{true};
  Button okButton_, cancelButton_;
};

class TEmailNotificationsForm : public TMailForm {
 public:
  explicit TEmailNotificationsForm(HWND parentWindow);
  CheckButton& SubscribeOption() noexcept { return subscribe_; }
  CheckButton& UnsubscribeOption() noexcept { return unsubscribe_; }

 protected:
  void FitToTexts() override;

 private:
  Frame options_;
  CheckButton subscribe_{true}, unsubscribe_{true};
};

class TTellAFriendForm : public TMailForm {
 public:
  explicit TTellAFriendForm(HWND parentWindow);
};

// Registers the three small forms by their class names (a second call does nothing).
void RegisterSmallForms();

}  // namespace cadrelle::widgets
