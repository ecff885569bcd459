#pragma once
// The grid description of a tabular container: the "table" element, its "tr" rows and their
// "td" cells. Each item carries an alignment (inherited from the item above when absent) and
// margins in document units (pixels at 96 DPI and UI font size 8), scaled each time they are
// read so that a DPI or font change needs no bookkeeping. A cell's name is the path of the
// control it holds, relative to the container. Rules: docs/tabular.md.
#include <cstdint>
#include <string_view>

#include "foundation/objectmodel/bom_object.h"

namespace cadrelle {

// Alignment codes of an axis.
inline constexpr int kAlignNone = 0;
inline constexpr int kAlignLead = 1;     // left, top
inline constexpr int kAlignCenter = 2;   // center, middle
inline constexpr int kAlignTrail = 3;    // right, bottom
inline constexpr int kAlignJustify = 4;
inline constexpr int kAlignFill = 5;

// Sync flags of a table: which computed sizes the container writes into its own params.
inline constexpr uint8_t kSyncWidth = 0x01;
inline constexpr uint8_t kSyncHeight = 0x02;
inline constexpr uint8_t kSyncMinWidth = 0x04;
inline constexpr uint8_t kSyncMinHeight = 0x08;
inline constexpr uint8_t kSyncMaxWidth = 0x10;
inline constexpr uint8_t kSyncMaxHeight = 0x20;

// A document can give any span; more than this many rows or columns per cell is cut, so a
// stray number cannot make the grid (rows x columns records) huge.
inline constexpr int kMaxTableSpan = 256;

class IUIPresentationItem : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{C7C2AF25-9A5D-463C-A596-F8129A080A74}";
  virtual int GetHAlign() = 0;
  virtual void SetHAlign(int code) = 0;
  virtual int GetVAlign() = 0;
  virtual void SetVAlign(int code) = 0;
  virtual int GetLeftMargin() = 0;
  virtual int GetRightMargin() = 0;
  virtual int GetTopMargin() = 0;
  virtual int GetBottomMargin() = 0;
};

class IUITableData : public virtual IUIPresentationItem {
 public:
  static constexpr std::string_view kIID = "{51BF8EBD-EA23-4635-A59A-27067249E8E6}";
  virtual int GetColSpan() = 0;
  virtual int GetRowSpan() = 0;
};

class IUITableRow : public virtual IUIPresentationItem {
 public:
  static constexpr std::string_view kIID = "{9100B0D5-1F61-4BE7-A56C-D092A8FE0555}";
  virtual RefPtr<IBOMCollection> GetCells() = 0;
  virtual int GetColumnCount() = 0;
};

class IUITable : public virtual IUIPresentationItem {
 public:
  static constexpr std::string_view kIID = "{BB7B7C69-DDE4-4972-B74B-F5C609AC674F}";
  virtual int GetHSpacing() = 0;
  virtual int GetVSpacing() = 0;
  virtual RefPtr<IBOMCollection> GetRows() = 0;
  virtual int GetRowCount() = 0;
  virtual int GetColumnCount() = 0;
  virtual uint8_t GetSyncFlags() = 0;
  virtual void SetSyncFlags(uint8_t flags) = 0;
};

class TUIPresentationItem : public TBOMObject, public virtual IUIPresentationItem {
 public:
  // Own "halign"/"valign" text, else the owner item's code, else lead.
  int GetHAlign() override { return AlignOf("halign"); }
  void SetHAlign(int code) override;
  int GetVAlign() override { return AlignOf("valign"); }
  void SetVAlign(int code) override;
  // Own margin param or 0, scaled.
  int GetLeftMargin() override { return OwnSize("lmargin"); }
  int GetRightMargin() override { return OwnSize("rmargin"); }
  int GetTopMargin() override { return OwnSize("tmargin"); }
  int GetBottomMargin() override { return OwnSize("bmargin"); }

 protected:
  // A size param in document units, scaled for the form holding the item; 0 when absent.
  int OwnSize(std::string_view name);
  RefPtr<IUIPresentationItem> OwnerItem();

 private:
  int AlignOf(std::string_view name);
};

class TUITableData : public TUIPresentationItem, public virtual IUITableData {
 public:
  // A cell without a margin of its own takes its row's.
  int GetLeftMargin() override;
  int GetRightMargin() override;
  int GetTopMargin() override;
  int GetBottomMargin() override;
  int GetColSpan() override { return Span("colspan"); }
  int GetRowSpan() override { return Span("rowspan"); }

 protected:
  void Initialize() override;

 private:
  int Span(std::string_view name);
  int CellMargin(std::string_view name, int (IUIPresentationItem::*fromRow)());
};

class TUITableRow : public TUIPresentationItem, public virtual IUITableRow {
 public:
  RefPtr<IBOMCollection> GetCells() override { return GetChildren(); }
  // The sum of the cells' column spans.
  int GetColumnCount() override;

 protected:
  void Initialize() override;
};

class TUITable : public TUITableData, public virtual IUITable {
 public:
  // A table's margins are its own, never a row's.
  int GetLeftMargin() override { return OwnSize("lmargin"); }
  int GetRightMargin() override { return OwnSize("rmargin"); }
  int GetTopMargin() override { return OwnSize("tmargin"); }
  int GetBottomMargin() override { return OwnSize("bmargin"); }
  int GetHSpacing() override { return OwnSize("hspacing"); }
  int GetVSpacing() override { return OwnSize("vspacing"); }
  RefPtr<IBOMCollection> GetRows() override { return GetChildren(); }
  int GetRowCount() override;
  int GetColumnCount() override;
  uint8_t GetSyncFlags() override { return syncFlags_; }
  void SetSyncFlags(uint8_t flags) override { syncFlags_ = flags; }
  // Sets the flags named by "sync" (names between ";"); the flags of other names stay.
  void ReadSyncFlags();

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;

 private:
  uint8_t syncFlags_ = 0;
};

// Registers "td"/"uiTableData", "tr"/"uiTableRow", "table"/"uiTable", "tabular" and
// "tabulargroup". Call once at start, after the control classes.
void RegisterTabularClasses();

}  // namespace cadrelle
