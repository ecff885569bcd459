#pragma once
// The list control's column definitions: the "columns" child ("uiListViewColumns") holds one
// "uiListViewColumn" per column in display order, each with its cell template (child "cell").
// A bound column pushes Width, Caption, AutoSize and Alignment to the widget's column and
// takes back the width the user drags; its IntersessionParams (as a rule "Width") are kept
// between runs by the UI root.
#include "ui/controls/lists/list_view_interfaces.h"
#include "ui/controls/ui_control_interfaces.h"
#include "ui/core/element/ui_element.h"

namespace cadrelle {

class TListViewColumns : public TBOMObject {
 protected:
  void Initialize() override;
};

class TUILVColumn : public TUIElement, public virtual IIntersessionParamsHolder, public virtual IUILVColumn {
 public:
  // --- IUILVColumn ---
  void BindToListColumn(widgets::RowListView* list, int index) override;
  RefPtr<IUILVCell> CreateCell(std::string_view prefix) override;
  void ColumnResized(int width) override;
  // --- IIntersessionParamsHolder ---
  void LoadIntersessionParams(IHierStorage* node) override;
  void SaveIntersessionParams(IHierStorage* node) override;

  int BoundIndex() const noexcept { return index_; }

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  bool HasIntersessionParams();
  void PushAutoSize();

  widgets::RowListView* list_ = nullptr;  // the bound widget, not counted: the control unbinds
  int index_ = -1;
  bool writingBack_ = false;
};

// "taLeftJustify", "taRightJustify", "taCenter" as a column's format (LVCFMT_*); left for any
// other text.
int ColumnFormatFromText(std::wstring_view text);

}  // namespace cadrelle
