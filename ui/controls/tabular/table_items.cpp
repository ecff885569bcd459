#include "ui/controls/tabular/table_items.h"

#include <algorithm>
#include <string>

#include "ui/controls/control_routines.h"
#include "support/text/encoding.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace table_items {

int HAlignCode(std::string_view text) {
  if (text == "left") return kAlignLead;
  if (text == "center") return kAlignCenter;
  if (text == "right") return kAlignTrail;
  if (text == "justify") return kAlignJustify;
  if (text == "fill") return kAlignFill;
  return kAlignNone;
}

int VAlignCode(std::string_view text) {
  if (text == "top") return kAlignLead;
  if (text == "middle") return kAlignCenter;
  if (text == "bottom") return kAlignTrail;
  if (text == "justify") return kAlignJustify;
  if (text == "fill") return kAlignFill;
  return kAlignNone;
}

const char* AlignText(bool horizontal, int code) {
  switch (code) {
    case kAlignLead: return horizontal ? "left" : "top";
    case kAlignCenter: return horizontal ? "center" : "middle";
    case kAlignTrail: return horizontal ? "right" : "bottom";
    case kAlignJustify: return "justify";
    case kAlignFill: return "fill";
    default: return "none";
  }
}

}  // namespace table_items

// ---------------------------------------------------------------------- presentation item

RefPtr<IUIPresentationItem> TUIPresentationItem::OwnerItem() {
  RefPtr<IBOMObjectOwner> owner = GetOwner();
  return owner ? owner.Query<IUIPresentationItem>() : nullptr;
}

int TUIPresentationItem::AlignOf(std::string_view name) {
  const bool horizontal = name == "halign";
  if (HasParam(name)) {
    const std::string text = ParamText(this, name, "");
    return horizontal ? table_items::HAlignCode(text) : table_items::VAlignCode(text);
  }
  if (RefPtr<IUIPresentationItem> owner = OwnerItem()) return horizontal ? owner->GetHAlign() : owner->GetVAlign();
  return kAlignLead;
}

void TUIPresentationItem::SetHAlign(int code) {
  AddParam("halign", Value::Wide(AnsiToWide(table_items::AlignText(true, code))), kParamPersistable | kParamAttribute);
}

void TUIPresentationItem::SetVAlign(int code) {
  AddParam("valign", Value::Wide(AnsiToWide(table_items::AlignText(false, code))), kParamPersistable | kParamAttribute);
}

int TUIPresentationItem::OwnSize(std::string_view name) {
  int value = ParamInt(this, name, 0);
  if (value != 0) ScaleIntValue(value, GetElementPixelsPerInch(this) * UIFontSize(), 768);
  return value;
}

// ----------------------------------------------------------------------------------- cell

void TUITableData::Initialize() {
  TUIPresentationItem::Initialize();
  typeName_ = "uiTableData";
  elementTag_ = "td";
}

int TUITableData::Span(std::string_view name) {
  // Spans below 1 would cover nothing and huge ones would make the grid huge: both are cut.
  return std::clamp(ParamInt(this, name, 1), 1, kMaxTableSpan);
}

int TUITableData::CellMargin(std::string_view name, int (IUIPresentationItem::*fromRow)()) {
  if (HasParam(name)) return OwnSize(name);
  RefPtr<IUIPresentationItem> row = OwnerItem();
  return row ? (row.get()->*fromRow)() : 0;
}

int TUITableData::GetLeftMargin() { return CellMargin("lmargin", &IUIPresentationItem::GetLeftMargin); }
int TUITableData::GetRightMargin() { return CellMargin("rmargin", &IUIPresentationItem::GetRightMargin); }
int TUITableData::GetTopMargin() { return CellMargin("tmargin", &IUIPresentationItem::GetTopMargin); }
int TUITableData::GetBottomMargin() { return CellMargin("bmargin", &IUIPresentationItem::GetBottomMargin); }

// ------------------------------------------------------------------------------------ row

void TUITableRow::Initialize() {
  TUIPresentationItem::Initialize();
  typeName_ = "uiTableRow";
  elementTag_ = "tr";
}

int TUITableRow::GetColumnCount() {
  int columns = 0;
  RefPtr<IBOMCollection> cells = IsChildrenEmpty() ? nullptr : GetChildren();
  for (int i = 0; cells && i < cells->Count(); ++i)
    if (RefPtr<IUITableData> cell = cells->GetItemI(i).Query<IUITableData>()) columns += cell->GetColSpan();
  return columns;
}

// ---------------------------------------------------------------------------------- table

void TUITable::Initialize() {
  TUITableData::Initialize();
  typeName_ = "uiTable";
  elementTag_ = "table";
  syncFlags_ = 0;
}

void TUITable::SetOwner(IBOMObjectOwner* owner) {
  TUITableData::SetOwner(owner);
  if (IsAttached()) ReadSyncFlags();
}

void TUITable::ReadSyncFlags() {
  const std::string names = ";" + ParamText(this, "sync", "") + ";";
  const std::pair<const char*, uint8_t> flags[] = {{";Width;", kSyncWidth},       {";Height;", kSyncHeight},
                                                   {";MinWidth;", kSyncMinWidth}, {";MinHeight;", kSyncMinHeight},
                                                   {";MaxWidth;", kSyncMaxWidth}, {";MaxHeight;", kSyncMaxHeight}};
  for (const auto& [name, flag] : flags)
    if (names.find(name) != std::string::npos) syncFlags_ |= flag;
}

int TUITable::GetRowCount() {
  RefPtr<IBOMCollection> rows = IsChildrenEmpty() ? nullptr : GetChildren();
  const int count = rows ? rows->Count() : 0;
  int needed = count;
  for (int i = 0; i < count; ++i) {
    RefPtr<IUITableRow> row = rows->GetItemI(i).Query<IUITableRow>();
    RefPtr<IBOMCollection> cells = row ? row->GetCells() : nullptr;
    int span = 1;
    for (int j = 0; cells && j < cells->Count(); ++j)
      if (RefPtr<IUITableData> cell = cells->GetItemI(j).Query<IUITableData>()) span = std::max(span, cell->GetRowSpan());
    if (row) needed = std::max(needed, i + span);
  }
  return needed;
}

int TUITable::GetColumnCount() {
  RefPtr<IBOMCollection> rows = IsChildrenEmpty() ? nullptr : GetChildren();
  int columns = 0;
  for (int i = 0; rows && i < rows->Count(); ++i)
    if (RefPtr<IUITableRow> row = rows->GetItemI(i).Query<IUITableRow>()) columns = std::max(columns, row->GetColumnCount());
  return columns;
}

}  // namespace cadrelle
