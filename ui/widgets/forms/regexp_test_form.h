#pragma once
// "TRegexpTestForm": tests a caption pattern of a rule's criterion against a sample text. The
// element it is opened for gives the pattern ("InputRegexp") and takes it back after OK
// ("OutputRegexp"). The form keeps its place, size, column widths and sample text in the UI
// preferences reached from that element (form_preferences.h); place, size and widths come
// back only at the DPI and font size they were stored at.
#include "ui/widgets/button.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/item_list_view.h"
#include "ui/widgets/forms/small_form.h"
#include "ui/widgets/text_label.h"

namespace cadrelle::widgets {

class TRegexpTestForm : public TSmallForm {
 public:
  // The message by which the command says the form is about to show.
  static constexpr UINT kBeforeShownMessage = WM_APP + 1;

  explicit TRegexpTestForm(HWND parentWindow);

  EditBox& PatternEdit() noexcept { return patternEdit_; }
  EditBox& TextEdit() noexcept { return textEdit_; }
  ItemListView& Matches() noexcept { return matches_; }
  Button& TestButton() noexcept { return testButton_; }
  Button& OkButton() noexcept { return okButton_; }
  Button& CancelButton() noexcept { return cancelButton_; }
  // The model object that holds what the form keeps between runs.
  IBOMObject* Preferences() const noexcept { return preferences_.get(); }

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void FitToTexts() override;

 private:
  static constexpr int kColumnCount = 2;

  void BeforeShown();
  void RunTest();
  void TakeResult();
  void RestorePreferences(IBOMObject* element);
  void StorePreferences();

  Frame panel1_, panel2_;
  Label patternLabel_, textLabel_, matchesLabel_;
  EditBox patternEdit_, textEdit_;
  ItemListView matches_;
  Button testButton_, helpButton_, okButton_, cancelButton_;
  RefPtr<IBOMObject> preferences_;
};

}  // namespace cadrelle::widgets
