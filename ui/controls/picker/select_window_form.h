#pragma once
// The form that lists the visible top-level windows (caption, program, folder, class) for the
// user to pick one: OK and "Flash Window" only while a row is selected, Refresh lists anew and
// clears the choice, a header click sorts by its column (again: reversed). Its place, size,
// column widths and sort are kept in the UI preferences under the form's class name, and taken
// back only at the DPI and UI font size they were stored at.
#include <map>
#include <string>

#include "foundation/windowlist/window_list.h"
#include "ui/controls/ui_control_interfaces.h"
#include "ui/widgets/button.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/modal/base_modal_form.h"
#include "ui/widgets/row_list_view.h"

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

  widgets::RowListView& WindowsListView() noexcept { return list_; }
  widgets::Button& FlashWindowButton() noexcept { return flashButton_; }
  widgets::Button& RefreshButton() noexcept { return refreshButton_; }
  widgets::Button& OKButton() noexcept { return okButton_; }
  widgets::Button& CancelButton() noexcept { return cancelButton_; }
  // The window of a row in the list's present order; null past the end.
  HWND RowWindow(int row) const;
  // A row's text in a column (0: the caption).
  std::wstring RowText(int row, int column) const;

  // Lists the windows anew (the refresh button's work).
  void Populate();
  void ColumnClick(int column);
  void FlashSelected() const;

 private:
  // The rows of the enumerated windows, none selected, in the present sort.
  void FillRows();
  void UpdateActions();
  void Sort();
  int Compare(HWND a, HWND b) const;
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
  widgets::RowListView list_;
  widgets::Frame commandPanel_;
  widgets::Button flashButton_, refreshButton_, okButton_, cancelButton_;
};

}  // namespace cadrelle
