#include "ui/controls/lists/list_columns.h"

#include <commctrl.h>

#include "ui/controls/control_routines.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/row_list_view.h"

namespace cadrelle {

int ColumnFormatFromText(std::wstring_view text) {
  if (_wcsicmp(std::wstring(text).c_str(), L"taRightJustify") == 0) return LVCFMT_RIGHT;
  if (_wcsicmp(std::wstring(text).c_str(), L"taCenter") == 0) return LVCFMT_CENTER;
  return LVCFMT_LEFT;
}

void TListViewColumns::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "uiListViewColumns";
  elementTag_ = "columns";
  contentItemType_ = "uiListViewColumn";
  contentItemTag_ = "column";
}

void TUILVColumn::Initialize() {
  TUIElement::Initialize();
  typeName_ = "uiListViewColumn";
  elementTag_ = "column";
  AddParam("Width", Value::Int32(0), kParamPersistable);
  AddParam("Caption", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("AutoSize", Value::Bool(false), kParamPersistable);
  AddParam("Alignment", Value::Wide(L"taLeftJustify"), kParamPersistable);
  AddNewChild("ListViewItemCell", "cell");
  index_ = -1;
}

void TUILVColumn::BindToListColumn(widgets::RowListView* list, int index) {
  list_ = list;
  index_ = index;
  if (!list_) return;
  const int width = ParamInt(this, "Width", 0);
  if (width != 0) list_->SetColumnWidth(index_, width);
  PushAutoSize();
  list_->SetColumnCaption(index_, ParamWide(this, "Caption", L""));
  list_->SetColumnFormat(index_, ColumnFormatFromText(ParamWide(this, "Alignment", L"taLeftJustify")));
}

void TUILVColumn::PushAutoSize() {
  if (list_ && index_ >= 0) list_->SetColumnAutoSize(index_, ParamBool(this, "AutoSize", false));
}

void TUILVColumn::ColumnResized(int width) {
  if (writingBack_) return;
  writingBack_ = true;
  try {
    SetParam("Width", Value::Int32(width));
  } catch (...) {
    writingBack_ = false;
    throw;
  }
  writingBack_ = false;
}

RefPtr<IUILVCell> TUILVColumn::CreateCell(std::string_view prefix) {
  RefPtr<IBOMObject> cell = FindChild("cell");
  if (!cell) return nullptr;
  return cell->CreateDerived(prefix).Query<IUILVCell>();
}

void TUILVColumn::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIElement::ParamChanged(name, oldValue, newValue);
  if (!list_ || index_ < 0) return;
  if (name == "Width" && !writingBack_) list_->SetColumnWidth(index_, ParamInt(this, "Width", 0));
  else if (name == "Caption") list_->SetColumnCaption(index_, ParamWide(this, "Caption", L""));
  else if (name == "AutoSize") PushAutoSize();
  else if (name == "Alignment") list_->SetColumnFormat(index_, ColumnFormatFromText(ParamWide(this, "Alignment", L"")));
}

bool TUILVColumn::HasIntersessionParams() { return !ParamText(this, "IntersessionParams", "").empty(); }

void TUILVColumn::SetOwner(IBOMObjectOwner* owner) {
  TUIElement::SetOwner(owner);
  if (IsAttached() && HasIntersessionParams())
    if (RefPtr<IUI> root = UIRootOf(this)) root->LoadIntersessionParams(this);
}

void TUILVColumn::ClearOwner() {
  if (HasIntersessionParams())
    if (RefPtr<IUI> root = UIRootOf(this)) root->SaveIntersessionParams(this);
  list_ = nullptr;
  index_ = -1;
  TUIElement::ClearOwner();
}

// The column's params are the element's own: none is marked as a control's are.
void TUILVColumn::LoadIntersessionParams(IHierStorage* node) { LoadIntersessionParamsFrom(this, node, nullptr); }

void TUILVColumn::SaveIntersessionParams(IHierStorage* node) { SaveIntersessionParamsTo(this, node); }

}  // namespace cadrelle
