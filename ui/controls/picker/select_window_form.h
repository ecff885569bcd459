#pragma once
// The form that lists the visible top-level windows (caption, program, folder, class) for the
// user to pick one: OK and "Flash Window" only while a row is selected, Refresh lists anew and
// clears the choice, a header click sorts by its column (again: reversed). Its place, size,
// column widths and sort are kept in the UI preferences under the form's class name, and taken
// back only at the DPI and UI font size they were stored at.
#include <map>
#include <memory>

#include "foundation/windowlist/window_list.h"
#include "ui/controls/ui_control_interfaces.h"
#include "ui/widgets/button.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/list_view.h"
#include "ui/widgets/modal/base_modal_form.h"

namespace cadrelle {

class TSelectWindowFromListForm : public widgets::TBaseModalForm {
 public:
  static constexpr wchar_t kClassName[] = L"TSelectWindowFromListForm";
  static constexpr int kColumnCount = 4;

  // parentWindow: the form's owner, disabled while it shows.
  explicit TSelectWindowFromListForm(HWND parentWindow);
  ~TSelectWindowFromListForm() override;

  // Lists the windows, takes back the stored geometry and sort, and shows the form modal
  // without waiting. The tag element (set before) is what reaches the UI preferences.
  void Execute();
  // The window of the row last selected; none after a refresh.
  HWND SelectedWindow() const noexcept { return selectedWindow_; }
  int ColumnToSort() const noexcept { return columnToSort_; }
  int SortDirection() const noexcept { return sortDirection_; }
  int FormDPI() const noexcept { return formDpi_; }

  class RowsView;
  RowsView& WindowsListView() noexcept { return *list_; }
  widgets::Button& FlashWindowButton() noexcept { return flashButton_; }
  widgets::Button& RefreshButton() noexcept { return refreshButton_; }
  widgets::Button& OKButton() noexcept { return okButton_; }
  widgets::Button& CancelButton() noexcept { return cancelButton_; }
  // The window of a row in the list's present order; null past the end.
  HWND RowWindow(int row) const;

  // Lists the windows anew (the refresh button's work).
  void Populate();
  void ColumnClick(int column);
  void SelectRow(int row);
  void FlashSelected() const;

 private:
  void UpdateActions();
  void Sort();
  int Compare(HWND a, HWND b) const;
  static int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM self);
  // The stored params that say where the form was; false without "/UI".
  RefPtr<IUI> PreferencesRoot() const;
  void RestoreGeometry();
  void StoreGeometry();
  void CentreOnScreen();

  TWindowDataList windows_;
  std::map<HWND, const TWindowData*> rows_;
  HWND selectedWindow_ = nullptr;
  int columnToSort_ = 0;
  int sortDirection_ = 0;
  int formDpi_ = 96;
  RefPtr<IUIControl> preferences_;
  std::unique_ptr<RowsView> list_;
  widgets::Frame commandPanel_;
  widgets::Button flashButton_, refreshButton_, okButton_, cancelButton_;
};

// The form's list view: its rows carry their window, and the notifications the form acts on
// (selection, double click, header click) come back to the form.
class TSelectWindowFromListForm::RowsView : public widgets::ListView {
 public:
  explicit RowsView(TSelectWindowFromListForm& form) : form_(form) {}
  int SelectedRow() const;
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  TSelectWindowFromListForm& form_;
};

}  // namespace cadrelle
