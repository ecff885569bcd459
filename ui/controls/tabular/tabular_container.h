#pragma once
// The layout container of the configuration program ("tabular") and its captioned variant
// ("tabulargroup"): the content controls sit on the grid that the child "table" describes.
// The container takes each child's size range from its params, works out column widths and
// row heights, places and where asked stretches the children, and writes the grid's size
// range (and, when synced, its size) into its own params for the control around it.
// Rules: docs/tabular.md.
#include <cstdint>
#include <vector>

#include "ui/controls/tabular/table_items.h"
#include "ui/controls/ui_control.h"

namespace cadrelle {

class TUITabularContainerControl : public TUIControl {
 public:
  bool IsFixedWidth() override;
  bool IsFixedHeight() override;
  void ChildResized(IUIControl* child, bool constraintsChanged) override;

  // What a test reads of the last layout.
  int RowCount() const noexcept { return rows_; }
  int ColumnCount() const noexcept { return columns_; }
  const std::vector<int>& ColumnWidths() const noexcept { return colWidth_; }
  const std::vector<int>& RowHeights() const noexcept { return rowHeight_; }
  int TotalMinWidth() const noexcept { return totalMinWidth_; }
  int TotalMaxWidth() const noexcept { return totalMaxWidth_; }
  int TotalMinHeight() const noexcept { return totalMinHeight_; }
  int TotalMaxHeight() const noexcept { return totalMaxHeight_; }
  // The control at the grid position (null when no cell or control covers it).
  RefPtr<IUIControl> ControlAt(int row, int column) const;
  RefPtr<IUITable> Table() const { return table_; }
  // Placement passes run so far (restarts included), for benchmarks and tests.
  long PlacementPasses() const noexcept { return placementPasses_; }

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void AfterAttach() override;
  void ClearOwner() override;
  void SetupControl() override;
  void RealizeChildren() override;
  bool ChildHasState(uint8_t mask) override;
  void ApplyBounds() override;
  void EndLayoutUpdate() override;
  void ScaleForDpi(int newPpi, int oldPpi) override;
  void StoreBoundsToParams() override;
  // Where the grid starts below the top edge.
  virtual int GetContentTop();

  void Relayout(bool force);

 private:
  struct TCellInfo {
    RefPtr<IUITableData> cell;
    RefPtr<IUIControl> control;
    int32_t originRow = -1;
    int32_t originColumn = -1;
  };
  // One cell's own position, with what the passes read of it.
  struct OwnCell {
    int row, column;
    IUITableData* cell;
    IUIControl* control;
  };

  void BuildGrid();
  void ClearGrid();
  std::vector<OwnCell> OwnCells() const;
  TCellInfo& At(int row, int column) { return grid_[static_cast<size_t>(row) * columns_ + column]; }
  const TCellInfo& At(int row, int column) const { return grid_[static_cast<size_t>(row) * columns_ + column]; }
  int FirstFreeColumn(int row, int from) const;
  void Measure();
  void ArrangeCells();
  // One placement of the children; false when a child adjusted a value set on it.
  bool PlaceCells(int startX, int startY, int columnGap, int rowGap);
  bool NeedsRelayout(bool widthChanged, bool heightChanged);
  void RefreshSizeReaders(bool widthStretched, bool heightStretched);
  void NoteUnsettled();
  int TableHAlign() { return table_ ? table_->GetHAlign() : kAlignNone; }
  int TableVAlign() { return table_ ? table_->GetVAlign() : kAlignNone; }
  uint8_t SyncFlags() { return table_ ? table_->GetSyncFlags() : 0; }

  RefPtr<IUITable> table_;
  std::vector<TCellInfo> grid_;
  int32_t rows_ = 0, columns_ = 0;
  std::vector<int> colWidth_, colMin_, colMax_;
  std::vector<int> rowHeight_, rowMin_, rowMax_;
  int32_t totalMinWidth_ = 0, totalMaxWidth_ = 0, totalMinHeight_ = 0, totalMaxHeight_ = 0;
  bool settingOwnSize_ = false;
  bool inRelayout_ = false;
  bool unsettledNoted_ = false;
  long placementPasses_ = 0;
};

class TUITabularGroupBoxControl : public TUITabularContainerControl {
 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  int GetContentTop() override;

 private:
  int GetCaptionMinWidth();
  int GetCaptionMinHeight();
};

}  // namespace cadrelle
