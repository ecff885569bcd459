// The tabular container: the grid built from the table, measuring (size ranges of columns
// and rows), arranging (sizes and places of the children) and what starts a layout.
#include "ui/controls/tabular/tabular_container.h"

#include <algorithm>
#include <string>

#include "foundation/log/event_log.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/tabular/tabular_sizes.h"
#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/widget.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle {

namespace tabular_container {

// States in which a change starts no layout: creating, destroying, created and not yet
// realized, resizing itself (the size readers run), layout suspended.
constexpr uint8_t kNoLayoutStates = kControlCreating | kControlDestroying | kControlNotRealized | kControlMeasuring |
                                    kControlLayoutSuspended;
// Children that keep adjusting what they are given would hold the UI thread: the pass gives
// up restarting after this many, and the measure-and-arrange rounds end after this many.
constexpr int kMaxRestartsPerPass = 8;
constexpr int kMaxLayoutRounds = 16;

bool Stretched(int code) { return code >= kAlignCenter && code <= kAlignFill; }

struct Bounds {
  int left, top, width, height;
  bool operator==(const Bounds&) const = default;
};

Bounds BoundsOf(IUIControl* control) {
  return {control->GetLeft(), control->GetTop(), control->GetWidth(), control->GetHeight()};
}

}  // namespace tabular_container

using tabular_container::Stretched;

void TUITabularContainerControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "tabular";
  table_.reset();
  grid_.clear();
  rows_ = columns_ = 0;
  settingOwnSize_ = inRelayout_ = unsettledNoted_ = false;
}

// ------------------------------------------------------------------------------- the grid

void TUITabularContainerControl::SetOwner(IBOMObjectOwner* owner) { TUIControl::SetOwner(owner); }

// The grid is built once the table has attached (and read its sync flags); the cells find
// their controls in the loaded tree whether or not those are attached yet.
void TUITabularContainerControl::AfterAttach() {
  TUIControl::AfterAttach();
  BuildGrid();
}

void TUITabularContainerControl::BuildGrid() {
  ClearGrid();
  RefPtr<IBOMObject> found = IsChildrenEmpty() ? nullptr : GetChildren()->GetItemByName("table");
  table_ = found ? found.Query<IUITable>() : nullptr;
  if (!found) {
    RefPtr<IBOMObjectSlave> made = AddNewChild("table", "table");
    table_ = made ? made.Query<IUITable>() : nullptr;
  }
  if (!table_) return;
  // A stretched axis follows the size it is given; it cannot also set that size.
  uint8_t sync = table_->GetSyncFlags();
  if (Stretched(TableHAlign()) && TableHAlign() != kAlignTrail) sync &= ~kSyncWidth;
  if (Stretched(TableVAlign()) && TableVAlign() != kAlignTrail) sync &= ~kSyncHeight;
  table_->SetSyncFlags(sync);

  rows_ = table_->GetRowCount();
  columns_ = table_->GetColumnCount();
  if (rows_ <= 0 || columns_ <= 0) {
    rows_ = columns_ = 0;
    return;
  }
  grid_.assign(static_cast<size_t>(rows_) * columns_, TCellInfo{});
  RefPtr<IBOMCollection> rows = table_->GetRows();
  for (int i = 0; rows && i < rows->Count() && i < rows_; ++i) {
    RefPtr<IUITableRow> row = rows->GetItemI(i).Query<IUITableRow>();
    RefPtr<IBOMCollection> cells = row ? row->GetCells() : nullptr;
    int c = FirstFreeColumn(i, 0);
    for (int j = 0; cells && j < cells->Count() && c < columns_; ++j) {
      RefPtr<IUITableData> cell = cells->GetItemI(j).Query<IUITableData>();
      if (!cell) continue;
      RefPtr<IUIControl> control = FindControl(cell->GetName());
      // Spans running past the grid are cut at its edge.
      const int lastRow = std::min(rows_, i + cell->GetRowSpan());
      const int lastColumn = std::min(columns_, c + cell->GetColSpan());
      for (int r = i; r < lastRow; ++r)
        for (int l = c; l < lastColumn; ++l) At(r, l) = TCellInfo{cell, control, i, c};
      c = FirstFreeColumn(i, c + cell->GetColSpan());
    }
  }
  colWidth_.assign(columns_, 0);
  colMin_.assign(columns_, 0);
  colMax_.assign(columns_, 0);
  rowHeight_.assign(rows_, 0);
  rowMin_.assign(rows_, 0);
  rowMax_.assign(rows_, 0);
}

int TUITabularContainerControl::FirstFreeColumn(int row, int from) const {
  for (int l = std::max(from, 0); l < columns_; ++l)
    if (At(row, l).originRow < 0) return l;
  return columns_;
}

void TUITabularContainerControl::ClearGrid() {
  grid_.clear();
  rows_ = columns_ = 0;
  for (auto* values : {&colWidth_, &colMin_, &colMax_, &rowHeight_, &rowMin_, &rowMax_}) values->clear();
}

void TUITabularContainerControl::ClearOwner() {
  ClearGrid();
  table_.reset();
  TUIControl::ClearOwner();
}

RefPtr<IUIControl> TUITabularContainerControl::ControlAt(int row, int column) const {
  if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return nullptr;
  return At(row, column).control;
}

std::vector<TUITabularContainerControl::OwnCell> TUITabularContainerControl::OwnCells() const {
  std::vector<OwnCell> cells;
  for (int k = 0; k < rows_; ++k)
    for (int l = 0; l < columns_; ++l) {
      const TCellInfo& info = At(k, l);
      if (info.originRow == k && info.originColumn == l && info.cell && info.control)
        cells.push_back({k, l, info.cell.get(), info.control.get()});
    }
  return cells;
}

// -------------------------------------------------------------------------------- measure

void TUITabularContainerControl::Measure() {
  for (auto* values : {&colMin_, &colMax_, &rowMin_, &rowMax_}) std::fill(values->begin(), values->end(), 0);
  const bool evenColumns = ParamText(table_.get(), "halignmode", "") == "even_up";
  const bool evenRows = ParamText(table_.get(), "valignmode", "") == "even_up";
  const std::vector<OwnCell> cells = OwnCells();
  for (const OwnCell& own : cells) {
    if (own.cell->GetColSpan() == 1) {
      const int margins = evenColumns ? 0 : own.cell->GetLeftMargin() + own.cell->GetRightMargin();
      const int maxWidth = own.control->GetMaxWidth();
      tabular::ApplySingleSpan(colMin_, colMax_, own.column, own.control->GetMinWidth() + margins, maxWidth + margins,
                               maxWidth == 0);
    }
    if (own.cell->GetRowSpan() == 1) {
      const int margins = evenRows ? 0 : own.cell->GetTopMargin() + own.cell->GetBottomMargin();
      const int maxHeight = own.control->GetMaxHeight();
      tabular::ApplySingleSpan(rowMin_, rowMax_, own.row, own.control->GetMinHeight() + margins, maxHeight + margins,
                               maxHeight == 0);
    }
  }
  for (const OwnCell& own : cells) {
    if (const int span = own.cell->GetColSpan(); span > 1) {
      const int margins = own.cell->GetLeftMargin() + own.cell->GetRightMargin();
      const int maxWidth = own.control->GetMaxWidth();
      tabular::ApplySpan(colMin_, colMax_, own.column, span, own.control->GetMinWidth() + margins, maxWidth + margins,
                         maxWidth == 0, table_->GetHSpacing());
    }
    if (const int span = own.cell->GetRowSpan(); span > 1) {
      const int margins = own.cell->GetTopMargin() + own.cell->GetBottomMargin();
      const int maxHeight = own.control->GetMaxHeight();
      tabular::ApplySpan(rowMin_, rowMax_, own.row, span, own.control->GetMinHeight() + margins, maxHeight + margins,
                         maxHeight == 0, table_->GetVSpacing());
    }
  }
  // Even sizes: the largest minimum for all, then each cell's margins on top of its own
  // column (row), so a column gains the margins of every cell in it.
  auto evenUp = [&](std::vector<int>& mins, std::vector<int>& maxs, bool columns) {
    const int largest = std::max(0, mins.empty() ? 0 : *std::max_element(mins.begin(), mins.end()));
    std::fill(mins.begin(), mins.end(), largest);
    std::fill(maxs.begin(), maxs.end(), largest);
    for (const OwnCell& own : cells) {
      if ((columns ? own.cell->GetColSpan() : own.cell->GetRowSpan()) != 1) continue;
      const int i = columns ? own.column : own.row;
      const int margins = columns ? own.cell->GetLeftMargin() + own.cell->GetRightMargin()
                                  : own.cell->GetTopMargin() + own.cell->GetBottomMargin();
      mins[i] = std::max(mins[i], mins[i] + margins);
      maxs[i] = mins[i];
    }
  };
  if (evenColumns) evenUp(colMin_, colMax_, true);
  if (evenRows) evenUp(rowMin_, rowMax_, false);

  const uint8_t sync = SyncFlags();
  if (columns_ > 0) {
    const tabular::AxisTotals totals = tabular::ComputeTotals(colMax_, colMin_, table_->GetLeftMargin(),
                                                              table_->GetRightMargin(), table_->GetHSpacing());
    totalMinWidth_ = totals.minimum;
    totalMaxWidth_ = totals.maximum;
    if (sync & kSyncMinWidth) SetMinWidth(std::max(0, totalMinWidth_));
    if (sync & kSyncMaxWidth) SetMaxWidth(std::max(0, totalMaxWidth_));
  }
  if (rows_ > 0) {
    const tabular::AxisTotals totals =
        tabular::ComputeTotals(rowMax_, rowMin_, GetContentTop(), table_->GetBottomMargin(), table_->GetVSpacing());
    totalMinHeight_ = totals.minimum;
    totalMaxHeight_ = totals.maximum;
    if (sync & kSyncMinHeight) SetMinHeight(std::max(0, totalMinHeight_));
    if (sync & kSyncMaxHeight) SetMaxHeight(std::max(0, totalMaxHeight_));
  }
}

// -------------------------------------------------------------------------------- arrange

void TUITabularContainerControl::ArrangeCells() {
  const std::vector<OwnCell> held = OwnCells();
  for (const OwnCell& own : held) own.control->BeginLayout();
  const int h = TableHAlign(), v = TableVAlign();
  const bool widthStretched = Stretched(h), heightStretched = Stretched(v);
  if (widthStretched || heightStretched) RefreshSizeReaders(widthStretched, heightStretched);
  widgets::Widget* widget = ExistingControl();
  int width = widthStretched ? (widget ? widget->ClientWidth() : GetWidth()) : 0;
  int height = heightStretched ? (widget ? widget->ClientHeight() : GetHeight()) : 0;
  const int leftMargin = table_->GetLeftMargin(), rightMargin = table_->GetRightMargin();
  const int bottomMargin = table_->GetBottomMargin();
  const int hspacing = table_->GetHSpacing(), vspacing = table_->GetVSpacing();

  for (int restarts = 0;; ++restarts) {
    if (ChildHasState(kControlConstraintsPending)) Measure();
    const int contentTop = GetContentTop();
    colWidth_ = colMin_;
    rowHeight_ = rowMin_;
    auto justify = [](int available, int ownMin, int ownMax, int totalMin, std::vector<int>& sizes,
                      const std::vector<int>& maxs) {
      if (ownMin >= 0 && ownMin > available) available = ownMin;
      int target = available;
      if (ownMax > 0 && target > ownMax) target = ownMax;
      if (totalMin < target) tabular::Distribute(sizes, maxs, 0, static_cast<int>(sizes.size()), target - totalMin);
      return available;
    };
    if (h == kAlignJustify) width = justify(width, GetMinWidth(), GetMaxWidth(), totalMinWidth_, colWidth_, colMax_);
    if (v == kAlignJustify)
      height = justify(height, GetMinHeight(), GetMaxHeight(), totalMinHeight_, rowHeight_, rowMax_);
    if (h != kAlignJustify || v != kAlignJustify)
      for (const OwnCell& own : OwnCells()) {
        if (h != kAlignJustify)
          tabular::FitSpan(colWidth_, colMax_, own.column, own.cell->GetColSpan(),
                           own.control->GetWidth() + own.cell->GetLeftMargin() + own.cell->GetRightMargin(), hspacing);
        if (v != kAlignJustify)
          tabular::FitSpan(rowHeight_, rowMax_, own.row, own.cell->GetRowSpan(),
                           own.control->GetHeight() + own.cell->GetTopMargin() + own.cell->GetBottomMargin(), vspacing);
      }
    const int sumWidths = tabular::Sum(colWidth_), sumHeights = tabular::Sum(rowHeight_);
    if (!widthStretched) width = sumWidths + leftMargin + rightMargin + hspacing * (columns_ - 1);
    if (!heightStretched) height = sumHeights + contentTop + bottomMargin + vspacing * (rows_ - 1);
    const int columnGap = h == kAlignFill ? (width - leftMargin - rightMargin - sumWidths) / columns_ : hspacing;
    const int rowGap = v == kAlignFill ? (height - contentTop - bottomMargin - sumHeights) / rows_ : vspacing;
    auto start = [](int code, int available, int content, int lead, int trail) {
      switch (code) {
        case kAlignLead:
        case kAlignJustify:
        case kAlignFill: return lead;
        case kAlignCenter: return (available - content) / 2;
        case kAlignTrail: return available - content - trail;
        default: return 0;
      }
    };
    const int startX = start(h, width, sumWidths + (columns_ - 1) * columnGap, leftMargin, rightMargin);
    const int startY = start(v, height, sumHeights + (rows_ - 1) * rowGap, contentTop, bottomMargin);
    if (PlaceCells(startX, startY, columnGap, rowGap)) break;
    if (restarts + 1 >= tabular_container::kMaxRestartsPerPass) {
      NoteUnsettled();
      break;
    }
  }

  for (const OwnCell& own : held) own.control->EndLayout();
  settingOwnSize_ = true;
  const uint8_t sync = SyncFlags();
  try {
    if (sync & kSyncWidth) SetWidth(std::max(0, width));
    if (sync & kSyncHeight) SetHeight(std::max(0, height));
  } catch (...) {
    settingOwnSize_ = false;
    throw;
  }
  settingOwnSize_ = false;
}

bool TUITabularContainerControl::PlaceCells(int startX, int startY, int columnGap, int rowGap) {
  using tabular_container::Bounds;
  ++placementPasses_;
  // Sets one of the four and checks that the child took exactly that.
  auto set = [](IUIControl* control, int Bounds::*field, const char* name, int value) {
    Bounds expected = tabular_container::BoundsOf(control);
    expected.*field = value;
    control->SetParam(name, Value::Int32(value));
    return tabular_container::BoundsOf(control) == expected;
  };
  int y = startY;
  for (int k = 0; k < rows_; ++k) {
    int x = startX;
    for (int l = 0; l < columns_; ++l) {
      const TCellInfo& info = At(k, l);
      if (info.originRow == k && info.originColumn == l && info.cell && info.control) {
        IUITableData* cell = info.cell.get();
        IUIControl* control = info.control.get();
        const int colspan = std::min(cell->GetColSpan(), columns_ - l), rowspan = std::min(cell->GetRowSpan(), rows_ - k);
        const int lm = cell->GetLeftMargin(), rm = cell->GetRightMargin();
        const int tm = cell->GetTopMargin(), bm = cell->GetBottomMargin();
        int cellWidth = (colspan - 1) * columnGap;
        for (int i = l; i < l + colspan; ++i) cellWidth += colWidth_[i];
        const int ha = cell->GetHAlign();
        if (ha == kAlignLead || ha == kAlignJustify || ha == kAlignFill) {
          if (!set(control, &Bounds::left, "Left", x + lm)) return false;
        } else if (ha == kAlignCenter) {
          if (!set(control, &Bounds::left, "Left", x + lm + (cellWidth - control->GetWidth()) / 2)) return false;
        } else if (ha == kAlignTrail) {
          if (!set(control, &Bounds::left, "Left", x + cellWidth - rm - control->GetWidth())) return false;
        }
        if (colspan > 1 || ha == kAlignJustify) {
          const int target = std::max(0, cellWidth - lm - rm);
          const int maxWidth = control->GetMaxWidth();
          if (!control->IsFixedWidth() && !(maxWidth != 0 && maxWidth < target))
            if (!set(control, &Bounds::width, "Width", target)) return false;
        }
        int cellHeight = (rowspan - 1) * rowGap;
        for (int i = k; i < k + rowspan; ++i) cellHeight += rowHeight_[i];
        const int va = cell->GetVAlign();
        if (va == kAlignLead || va == kAlignJustify || va == kAlignFill) {
          if (!set(control, &Bounds::top, "Top", y + tm)) return false;
        } else if (va == kAlignCenter) {
          if (!set(control, &Bounds::top, "Top", y + tm + (cellHeight - control->GetHeight()) / 2)) return false;
        } else if (va == kAlignTrail) {
          if (!set(control, &Bounds::top, "Top", y + cellHeight - bm - control->GetHeight())) return false;
        }
        if (rowspan > 1 || va == kAlignJustify) {
          const int target = std::max(0, cellHeight - tm - bm);
          const int maxHeight = control->GetMaxHeight();
          if (!control->IsFixedHeight() && !(maxHeight != 0 && maxHeight < target))
            if (!set(control, &Bounds::height, "Height", target)) return false;
        }
      }
      x += colWidth_[l] + columnGap;
    }
    y += rowHeight_[k] + rowGap;
  }
  return true;
}

void TUITabularContainerControl::NoteUnsettled() {
  if (unsettledNoted_) return;
  unsettledNoted_ = true;
  AppendInitErrorLogItems({"UI", GetPath(), "Warning", "the layout's children did not settle; values kept"});
}

void TUITabularContainerControl::Relayout(bool force) {
  if (!table_ || rows_ <= 0 || columns_ <= 0 || inRelayout_) return;
  inRelayout_ = true;
  try {
    bool measure = force || ChildHasState(kControlConstraintsPending);
    bool arrange = true;
    for (int round = 0; measure || arrange; ++round) {
      if (round == tabular_container::kMaxLayoutRounds) {
        NoteUnsettled();
        break;
      }
      if (measure) Measure();
      ArrangeCells();
      measure = ChildHasState(kControlConstraintsPending);
      arrange = ChildHasState(kControlPositionPending | kControlSizePending);
    }
  } catch (...) {
    inRelayout_ = false;
    throw;
  }
  inRelayout_ = false;
}

bool TUITabularContainerControl::NeedsRelayout(bool widthChanged, bool heightChanged) {
  return (Stretched(TableHAlign()) && widthChanged) || (Stretched(TableVAlign()) && heightChanged);
}

void TUITabularContainerControl::RefreshSizeReaders(bool widthStretched, bool heightStretched) {
  if (settingOwnSize_ || (!widthStretched && !heightStretched)) return;
  const std::vector<RefPtr<IUIDataflow>> readers = ControlReaders(this);
  if (readers.empty()) return;
  RefPtr<IBOMObjectOwner> owner = GetOwner();
  RefPtr<IBOMObject> ownerObject = owner ? owner.Query<IBOMObject>() : nullptr;
  const bool wasMeasuring = GetStateFlags() & kControlMeasuring;
  SetStateFlag(kControlMeasuring, true);
  try {
    for (const RefPtr<IUIDataflow>& reader : readers) {
      const std::string target = ParamText(reader.get(), "TargetParam", kUndefinedName);
      const bool sized = (widthStretched && target.find("Width") != std::string::npos) ||
                         (heightStretched && target.find("Height") != std::string::npos);
      RefPtr<IUIElement> source = sized ? reader->GetSource() : nullptr;
      if (source && ownerObject && source.Query<IBOMObject>().get() == ownerObject.get()) reader->Flow();
    }
  } catch (...) {
    if (!wasMeasuring) SetStateFlag(kControlMeasuring, false);
    throw;
  }
  if (!wasMeasuring) SetStateFlag(kControlMeasuring, false);
}

// ------------------------------------------------------------------------------- triggers

void TUITabularContainerControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (!table_) return;
  const uint8_t sync = SyncFlags();
  const bool geometry = name == "Left" || name == "Top" || name == "Width" || name == "Height" ||
                        name == "MinWidth" || name == "MaxWidth" || name == "MinHeight" || name == "MaxHeight";
  widgets::Widget* widget = ExistingControl();
  const bool aligned = widget && widget->Visible() && ParamText(this, "Align", "alNone") != "alNone";
  const bool trigger = (name == "Width" && (sync & kSyncWidth)) || (name == "Height" && (sync & kSyncHeight)) ||
                       (geometry && NotifyOwner()) || aligned;
  if (!trigger || (GetStateFlags() & tabular_container::kNoLayoutStates)) return;
  if (NeedsRelayout(name == "Width" || name == "ClientWidth", name == "Height" || name == "ClientHeight"))
    Relayout(false);
}

void TUITabularContainerControl::SetupControl() {
  TUIControl::SetupControl();
  // The container places its children itself.
  if (TableHAlign() != kAlignNone || TableVAlign() != kAlignNone)
    if (auto* windowed = dynamic_cast<widgets::WinWidget*>(ExistingControl())) windowed->DisableAlign();
}

void TUITabularContainerControl::RealizeChildren() {
  TUIControl::RealizeChildren();
  if (GetStateFlags() & kControlNotRealized) Relayout(true);
}

bool TUITabularContainerControl::ChildHasState(uint8_t mask) {
  for (const TCellInfo& info : grid_)
    if (info.cell && info.control && (info.control->GetStateFlags() & mask)) return true;
  return false;
}

void TUITabularContainerControl::ApplyBounds() {
  widgets::Widget* widget = ExistingControl();
  const bool relayout = (GetStateFlags() & kControlSizePending) && widget &&
                        NeedsRelayout(GetWidth() != widget->Width(), GetHeight() != widget->Height());
  TUIControl::ApplyBounds();
  if (!relayout) return;
  Relayout(false);
  widget = ExistingControl();
  if (!(GetStateFlags() & kControlSizePending) || !widget) return;
  {
    widgets::EventSlot<widgets::Widget&>::Mute mute(widget->OnResize), muteMove(widget->OnMove);
    widget->SetBounds(widget->Left(), widget->Top(), GetWidth(), GetHeight());
  }
  SetParam("ClientWidth", Value::Int32(widget->ClientWidth()));
  SetParam("ClientHeight", Value::Int32(widget->ClientHeight()));
}

void TUITabularContainerControl::EndLayoutUpdate() {
  TUIControl::EndLayoutUpdate();
  Relayout(true);
}

void TUITabularContainerControl::StoreBoundsToParams() {
  TUIControl::StoreBoundsToParams();
  Relayout(true);
}

void TUITabularContainerControl::ChildResized(IUIControl* child, bool constraintsChanged) {
  if (GetStateFlags() & tabular_container::kNoLayoutStates) return;
  for (const TCellInfo& info : grid_)
    if (info.control && info.control.get() == child) {
      Relayout(constraintsChanged);
      return;
    }
}

void TUITabularContainerControl::ScaleForDpi(int newPpi, int oldPpi) {
  TUIControl::ScaleForDpi(newPpi, oldPpi);
  for (int32_t* total : {&totalMinWidth_, &totalMaxWidth_, &totalMinHeight_, &totalMaxHeight_})
    ScaleIntValue(*total, newPpi, oldPpi);
  for (auto* values : {&colWidth_, &colMin_, &colMax_, &rowHeight_, &rowMin_, &rowMax_})
    ScaleIntArray(*values, newPpi, oldPpi);
}

bool TUITabularContainerControl::IsFixedWidth() { return TUIControl::IsFixedWidth() || (SyncFlags() & kSyncWidth); }

bool TUITabularContainerControl::IsFixedHeight() {
  return TUIControl::IsFixedHeight() || (SyncFlags() & kSyncHeight);
}

int TUITabularContainerControl::GetContentTop() { return table_ ? table_->GetTopMargin() : 0; }

}  // namespace cadrelle
