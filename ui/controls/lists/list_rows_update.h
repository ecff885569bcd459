#pragma once
// One update of the list control's rows: the widget draws once at its end, and a multi-select
// list's selection changes meanwhile are not acted on one by one.
#include "ui/controls/lists/list_view_control.h"
#include "ui/widgets/row_list_view.h"

namespace cadrelle {

class ListRowsUpdate {
 public:
  explicit ListRowsUpdate(TUIListViewControl& control) : control_(control), widget_(control.GetListWidget()) {
    ++control_.rowsUpdate_;
    if (widget_) widget_->BeginUpdate();
  }
  ListRowsUpdate(const ListRowsUpdate&) = delete;
  ListRowsUpdate& operator=(const ListRowsUpdate&) = delete;
  ~ListRowsUpdate() {
    if (widget_) widget_->EndUpdate();
    --control_.rowsUpdate_;
  }

 private:
  TUIListViewControl& control_;
  widgets::RowListView* widget_;
};

}  // namespace cadrelle
