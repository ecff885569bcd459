#pragma once
// What every list view widget (the system's SysListView32) keeps of its window and puts into a
// window made anew: the view style and options, the large, small and state image lists it owns
// (shared with the window, destroyed after it), the update nesting and the report's columns.
// What the list shows is its kinds' own: items the widget keeps (ItemListView) or rows the
// window keeps (RowListView).
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

enum class ViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
// "vsIcon", "vsSmallIcon", "vsList", "vsReport"; EPropertyError for any other text.
ViewStyle ViewStyleFromText(std::string_view property, std::wstring_view text);

struct ListViewOptions {
  bool readOnly = true;         // no label editing
  bool sortByText = false;      // items kept in ascending order of their captions
  bool showColumnHeaders = true;
  bool autoSizeColumn = false;  // one column as wide as the list
  bool wrapText = true;         // icon captions on several lines
  bool autoArrange = false;
};

class ListView : public WinWidget {
 public:
  ~ListView() override;

  ViewStyle GetViewStyle() const noexcept { return viewStyle_; }
  void SetViewStyle(ViewStyle style);
  const ListViewOptions& Options() const noexcept { return options_; }
  void SetOptions(const ListViewOptions& options);

  // The lists are the widget's: the one replaced goes. Null removes it.
  void SetLargeImages(HIMAGELIST images);
  void SetSmallImages(HIMAGELIST images);
  HIMAGELIST LargeImages() const noexcept { return largeImages_; }
  HIMAGELIST SmallImages() const noexcept { return smallImages_; }

  // Changes between them are drawn once, at the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  // The report's columns (caption, width; width 0: as wide as the rest of the list); none
  // gives the one column without a caption.
  struct Column {
    std::wstring caption;
    int width = 0;
    int format = LVCFMT_LEFT;
    bool autoSize = false;
  };
  void SetColumns(std::vector<Column> columns);
  // A report column's width as shown (the window's, else the one set); 0 past the columns.
  int ColumnWidth(int index) const;
  // A width above 0, or LVSCW_AUTOSIZE / LVSCW_AUTOSIZE_USEHEADER; others change nothing.
  // Widths set here are not told back as the user's.
  void SetColumnWidth(int index, int width);
  // An auto-sized column fits its header, and the last one fills the list's remaining width;
  // again whenever the list's size changes (a column fitted once kept the width the list had
  // before it was laid out).
  void SetColumnAutoSize(int index, bool value);
  // Every column's width times m / d (a change of the form's pixels per inch), the auto-sized
  // ones fitted anew; not told back as the user's.
  void ScaleColumns(int m, int d);

  // The text of a row in a column (0: its caption): the window's, or what the widget keeps
  // while there is no window.
  std::wstring ItemText(int index, int column) const;

 protected:
  ListView();

  // The last step of making a window: what the list shows goes in.
  virtual void FillNewWindow() = 0;
  // The text the widget keeps for a position while there is no window; none here.
  virtual std::wstring KeptItemText(int index, int column) const;
  // The user dragged a column's divider.
  virtual void ColumnResizedByUser(int index, int width) {}

  // Kinds that ask for them publish these; the window keeps them across a new window too.
  // The list's own (it destroys the one replaced); null removes it.
  void SetStateImages(HIMAGELIST images);
  HIMAGELIST StateImages() const noexcept { return stateImages_; }
  // Report-view switches applied to the window (LVS_EX_*).
  void SetExtendedStyle(DWORD mask, DWORD bits);
  void SetSingleSelection(bool single);
  // Text and background colours of the rows (clDefault: the system's).
  void SetRowColors(TColor text, TColor background);
  // Switches a window style bit (LVS_SHOWSELALWAYS) on or off.
  void SetStyleBit(DWORD bit, bool on);
  // Appends a column; its index. Width 0 keeps the window's default.
  int AddColumn(const std::wstring& caption, int width, int format);
  void DeleteAllColumns();
  int ColumnCount() const;
  void SetColumnCaption(int index, const std::wstring& caption);
  void SetColumnFormat(int index, int format);

  void FitColumn();
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  DWORD StyleBits() const noexcept;
  void ApplyStyle();
  void ApplyImages();
  void ReplaceImages(HIMAGELIST& slot, HIMAGELIST images);
  void ApplyRowColors();
  void InsertColumnIntoWindow(int index, int width);
  void FitAutoSizedColumns();
  void HeaderNotification(const NMHDR& header);

  ViewStyle viewStyle_ = ViewStyle::vsIcon;
  ListViewOptions options_;
  HIMAGELIST largeImages_ = nullptr;
  HIMAGELIST smallImages_ = nullptr;
  HIMAGELIST stateImages_ = nullptr;
  std::vector<Column> columns_;
  int updateCount_ = 0;
  DWORD extendedStyle_ = 0;
  bool singleSelection_ = false;
  DWORD extraStyle_ = 0;
  TColor rowText_ = clDefault;
  TColor rowBackground_ = clDefault;
  int settingWidth_ = 0;
};

}  // namespace cadrelle::widgets
