#pragma once
// What the list control's rows and cells use of the control (IUIListView), and the interfaces
// of its column definitions, cells and row objects. Methods are only ever appended.
#include <string>

#include "foundation/objectmodel/bom_interfaces.h"
#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

namespace widgets {
class RowListView;
}

class IUILVItem;

class IUIListView : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{39226D1B-0999-4104-9822-705981E1A75E}";
  // The column definitions of the "columns" child, in order.
  virtual RefPtr<IBOMCollection> GetColumns() = 0;
  virtual RefPtr<IUIDataConverter> GetCheckReadConverter() = 0;
  virtual RefPtr<IUIDataConverter> GetCheckWriteConverter() = 0;
  virtual bool IsMultiSource() = 0;
  // The rows are sorted once the messages posted before are handled (or at the control's
  // command update, if that comes first); a burst of requests sorts once.
  virtual void RequestResort() = 0;
  // The widget that shows the rows; null while the control has none.
  virtual widgets::RowListView* GetListWidget() = 0;
  // The row of the row object in the widget; -1 when it has none.
  virtual int RowIndexOf(IUILVItem* item) = 0;
  // Whether the control is shown disabled (state images 3 to 5).
  virtual bool ShowsDisabled() = 0;
};

class IUILVCell;

class IUILVColumn : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{743CC5E1-6B0B-4976-A08D-53A25681302C}";
  virtual void BindToListColumn(widgets::RowListView* list, int index) = 0;
  virtual RefPtr<IUILVCell> CreateCell(std::string_view prefix) = 0;
  // The user dragged the column's divider: written to "Width" with notification.
  virtual void ColumnResized(int width) = 0;
};

class IUILVCell : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{96E66593-3F2A-40C3-B5AC-B398BB594C4A}";
  virtual void Bind(IUILVItem* row, int column, IUIElement* element) = 0;
  virtual void Unbind() = 0;
  // The text the cell would show for the element, without binding to it (a sort's key for a
  // row that has made no cells yet).
  virtual std::wstring TextFor(IUIElement* element) = 0;
};

class IUILVItem : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{336553AF-0B00-41E7-AF36-7D46A46D068D}";
  virtual void Bind(IUIListView* list, IUIElement* element) = 0;
  virtual void Unbind() = 0;
  virtual HICON GetIcon() = 0;
  virtual RefPtr<IUIElement> GetElement() = 0;
  // The row's index in the widget; -1 while unbound or without a widget.
  virtual int GetListItem() = 0;
  virtual void Rebind() = 0;
  virtual int ReadCheckState() = 0;
  virtual void SetCheckState(int state) = 0;
  virtual bool IsChecked() = 0;
  virtual void SetChecked(bool value) = 0;
  // A cell's text (column 0: the caption), kept by the row for the widget to ask.
  virtual void SetCellText(int column, const std::wstring& text) = 0;
  virtual IUIListView* GetListView() = 0;
};

}  // namespace cadrelle
