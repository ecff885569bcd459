// How the list control looks: its params pushed to the widget, the check-box and icon image
// lists, the disabled look, and what a DPI change or a new skin redraws.
#include <commctrl.h>

#include "foundation/icons/icon_images.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/lists/list_rows_update.h"
#include "ui/controls/lists/list_state_images.h"
#include "ui/controls/lists/list_view_control.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/row_list_view.h"

namespace cadrelle {

namespace {

// The caption-button skin changed (broadcast from the UI root).
constexpr int32_t kEventIconsChanged = 7;

bool IsOptionParam(std::string_view name) {
  return name == "GridLines" || name == "HideSelection" || name == "RowSelect" || name == "ShowColumnHeaders" ||
         name == "MultiSelect" || name == "ColumnClick";
}

}  // namespace

void TUIListViewControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (!GetListWidget()) return;
  if (name == "ShowIcons") ApplyShowIcons();
  else if (name == "Checkbox") ApplyCheckbox();
  else if (IsOptionParam(name)) ApplyOptions();
  else if (name == "Enabled" || name == "ParentEnabled") ApplyEnabledLook();
  else if (name == "ColumnToSort" || name == "SortDirection") {
    if (!settingUp_ && !headerSorting_ && ParamBool(this, "ColumnClick", false)) SortRows();
  } else if (name == "UIElementName") {
    if (!settingUp_) SelectByName(ParamText(this, "UIElementName", kUndefinedName));
  } else if (name == "VisibleItems") Fill();
  else if (name == "ItemCount") ApplyAutoHeight();
  else if (name == "ValidateItems") GetListWidget()->Invalidate();
}

void TUIListViewControl::ApplyOptions() {
  widgets::RowListView* widget = GetListWidget();
  widget->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
                           (ParamBool(this, "GridLines", false) ? LVS_EX_GRIDLINES : 0) |
                               (ParamBool(this, "RowSelect", true) ? LVS_EX_FULLROWSELECT : 0));
  widgets::ListViewOptions options = widget->Options();
  options.showColumnHeaders = ParamBool(this, "ShowColumnHeaders", true);
  widget->SetOptions(options);
  widget->SetSingleSelection(!ParamBool(this, "MultiSelect", false));
  widget->SetStyleBit(LVS_NOSORTHEADER, !ParamBool(this, "ColumnClick", false));
  ApplyEnabledLook();
}

void TUIListViewControl::ApplyEnabledLook() {
  widgets::RowListView* widget = GetListWidget();
  if (!widget) return;
  const bool enabled = widget->Enabled();
  widget->SetRowColors(enabled ? clBtnText : clGrayText, enabled ? clWindow : clBtnFace);
  widget->SetStyleBit(LVS_SHOWSELALWAYS, enabled && !ParamBool(this, "HideSelection", false));
  if (!ParamBool(this, "Checkbox", false)) return;
  ListRowsUpdate update(*this);
  for (int i = 0; i < widget->RowCount(); ++i) {
    const int image = widget->RowStateImage(i);
    if (image >= 0) widget->SetRowStateImage(i, image % 3 + (enabled ? 0 : 3));
  }
}

void TUIListViewControl::ApplyCheckbox() {
  widgets::RowListView* widget = GetListWidget();
  if (!widget) return;
  // The new images replace the old ones in one step: the rows never show a missing list.
  widget->SetStateImages(ParamBool(this, "Checkbox", false) ? MakeCheckStateImages(GetElementPixelsPerInch(this)) : nullptr);
  widget->Invalidate();
}

void TUIListViewControl::ApplyShowIcons() {
  widgets::RowListView* widget = GetListWidget();
  if (!widget) return;
  widget->SetSmallImages(nullptr);
  if (!ParamBool(this, "ShowIcons", false)) return;
  const int size = ::MulDiv(16, GetElementPixelsPerInch(this), 96);
  widget->SetSmallImages(CreateScreenImageList(size, size, 4, false, true));
}

void TUIListViewControl::ScaleForDpi(int newPpi, int oldPpi) {
  TUIControl::ScaleForDpi(newPpi, oldPpi);
  widgets::RowListView* widget = GetListWidget();
  if (!widget) return;
  widget->ScaleColumns(newPpi, oldPpi);
  if (widget->StateImages()) widget->SetStateImages(MakeCheckStateImages(newPpi));
  if (HIMAGELIST old = widget->SmallImages()) {
    const int size = ::MulDiv(16, newPpi, 96);
    HIMAGELIST resized = CreateScreenImageList(size, size, 4, false, true);
    // Blank images in the same places: the rows' image indexes stay valid.
    if (resized) ::ImageList_SetImageCount(resized, static_cast<UINT>(::ImageList_GetImageCount(old)));
    widget->SetSmallImages(resized);
  }
  NotifyIconsChanged();
}

void TUIListViewControl::BroadcastEvent(int32_t kind, intptr_t argument, void* data) {
  TUIControl::BroadcastEvent(kind, argument, data);
  if (kind == kEventIconsChanged) NotifyIconsChanged();
}

void TUIListViewControl::NotifyIconsChanged() {
  if (!list_) return;
  std::vector<RefPtr<TUILVItem>> told;
  for (int i = 0; i < list_->GetItemCount(); ++i) {
    RefPtr<IUIElement> item = list_->GetItem(Value::Int32(i));
    // Items that stand for others pass the change on to their own listeners, the rows among them.
    if (RefPtr<IUIElementSession> session = item.Query<IUIElementSession>()) session->SessionParamChanged("IconValue", Value());
  }
  // Rows of plain items hear of it directly: their blank images would stay blank otherwise.
  for (auto& [data, row] : rows_)
    if (!row->GetElement().Query<IUIElementSession>()) told.push_back(row);
  for (const RefPtr<TUILVItem>& row : told) row->SessionParamChanged("IconValue", Value());
}

}  // namespace cadrelle
