#pragma once
// A menu item: one entry of a Win32 menu and, when it has sub-items, the owner of a menu handle
// of its own. Items form a tree under the root item of a menu (menu.h). Handles are made when
// somebody first asks for them; later changes either patch the live handle (check and enable
// marks) or make the parent fill its handle again. Every item holds a command id from the
// process-wide pool (command_ids.h), by which the WM_COMMAND of a chosen item finds it.
//
// Ownership: a tree owns the items in it. Freeing an item frees its sub-items first and takes
// it out of its parent; an item that also has a component owner is freed by whichever comes
// first, and only once. An item taken out with Delete or Remove is no longer held by the tree:
// if it has no component owner, the caller frees it (FreeComponent).
//
// Items are used on one thread: the thread that shows their menu.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/components/component.h"
#include "support/graphics/bitmap.h"
#include "support/graphics/canvas.h"
#include "support/graphics/image_list.h"
#include "support/keys/hotkey_markers.h"
#include "support/menus/menu_error.h"

namespace cadrelle {

class TMenu;

enum class TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum class TMenuItemAutoFlag { maAutomatic, maManual, maParent };
enum class TFindItemKind { fkCommand, fkHandle, fkShortCut };

// Key code in the low byte, modifiers kShortCutWin/Shift/Ctrl/Alt (support/keys/shortcut_text.h).
using TShortCut = std::uint16_t;

// The itemState of an owner-drawn item (DRAWITEMSTRUCT), a set.
using TOwnerDrawState = std::uint32_t;
inline constexpr TOwnerDrawState odSelected = 0x1;
inline constexpr TOwnerDrawState odGrayed = 0x2;
inline constexpr TOwnerDrawState odDisabled = 0x4;
inline constexpr TOwnerDrawState odChecked = 0x8;
inline constexpr TOwnerDrawState odFocus = 0x10;
inline constexpr TOwnerDrawState odDefault = 0x20;
inline constexpr TOwnerDrawState odHotLight = 0x40;
inline constexpr TOwnerDrawState odInactive = 0x80;
inline constexpr TOwnerDrawState odNoAccel = 0x100;

class TMenuItem : public TComponent {
 public:
  using NotifyEvent = std::function<void(TComponent& sender)>;
  using DrawItemEvent = std::function<void(TMenuItem& sender, TCanvas& canvas, const RECT& rect, bool selected)>;
  using AdvancedDrawItemEvent =
      std::function<void(TMenuItem& sender, TCanvas& canvas, const RECT& rect, TOwnerDrawState state)>;
  using MeasureItemEvent = std::function<void(TMenuItem& sender, TCanvas& canvas, int& width, int& height)>;

  // Visible, enabled, with a new command id; EMenuError "Out of system resources" when every
  // id is in use.
  explicit TMenuItem(TComponent* owner);

  // --- The tree ---
  // Raises "Menu inserted twice" for an item that has a parent already (or would close a
  // loop: this item itself, one of its ancestors, a menu's root), "Menu index out of range"
  // for a position outside 0..Count, and the group-order error; a failed insert changes
  // nothing.
  void Insert(int index, TMenuItem* item);
  // The tree takes the item over when the insert succeeds.
  TMenuItem* Insert(int index, ComponentPtr<TMenuItem>&& item);
  void Add(TMenuItem* item) { Insert(Count(), item); }
  TMenuItem* Add(ComponentPtr<TMenuItem>&& item) { return Insert(Count(), std::move(item)); }
  void Add(std::initializer_list<TMenuItem*> items);
  // Takes the sub-item out (not freed: see the ownership note) and returns it.
  TMenuItem* Delete(int index);
  TMenuItem* Remove(TMenuItem* item);
  // Frees the sub-items, last first.
  void Clear();
  TMenuItem* Items(int index) const;
  int IndexOf(const TMenuItem* item) const noexcept;
  int Count() const noexcept { return static_cast<int>(items_.size()); }
  TMenuItem* Parent() const noexcept { return parent_; }
  int MenuIndex() const noexcept;
  // Clamped to the parent's items; moves the item there.
  void SetMenuIndex(int value);

  // The first sub-item whose caption equals the text, hot-key markers ignored on both sides,
  // letter case ignored; nullptr when none.
  TMenuItem* Find(std::wstring_view caption) const;
  bool IsLine() const noexcept { return caption_ == L"-"; }
  // SubMenuImages of the nearest ancestor that has them, else the menu's Images.
  TCustomImageList* GetImageList() const noexcept;
  // The menu of the topmost ancestor (nullptr for a tree of its own).
  TMenu* GetParentMenu() const noexcept;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }
  // Moves the item under a menu's root or under an item.
  void SetParentComponent(TComponent* value);

  // --- Separators and hot keys ---
  // Each returns an index (see menu_item_lines.cpp).
  int InsertNewLineBefore(TMenuItem* item);
  int InsertNewLineAfter(TMenuItem* item);
  int NewTopLine();
  int NewBottomLine();
  // Forced automatic passes; a change makes the parent fill its handle again. True when
  // something changed.
  bool RethinkHotkeys();
  bool RethinkLines();
  // The automatic passes over the sub-items. They change captions and visibility only (the
  // caller fills the handle again). Without force they run only when automatic.
  bool AssignAutoHotkeys(bool force);
  bool AssignAutoHotkeys(bool force, const HotkeyLocale& locale);
  bool ReduceSeparators(bool force);
  bool HotkeysAutomatic() const noexcept;
  bool LinesAutomatic() const noexcept;
  // The caption with ch marked as its hot key: a "(&X)" suffix (before a final "...") when the
  // caption has a double-byte character, else "&" inserted at the position (npos: none).
  static std::wstring AddHotkeySuffix(std::wstring caption, wchar_t ch, std::size_t position,
                                      const HotkeyLocale& locale = SystemHotkeyLocale());

  // Runs OnClick when enabled.
  virtual void Click();
  // The item's own menu handle, made and filled when missing; nullptr for an item without
  // sub-items (it is an entry of its parent's handle). EMenuError "Out of system resources"
  // when the system gives no handle.
  HMENU Handle();
  bool HandleAllocated() const noexcept { return handle_ != nullptr; }
  // The handle if it was made; never makes one.
  HMENU HandleIfMade() const noexcept { return handle_; }
  // Empties the handle and fills it again from the items (see menu_item_handle.cpp).
  void RefillMenuHandle();
  std::uint16_t Command() const noexcept { return command_; }

  // --- Properties (setters of shown properties make the parent fill its handle again) ---
  const std::wstring& Caption() const noexcept { return caption_; }
  void SetCaption(std::wstring_view value);
  // The caption as the user sees it: in the center's build a WideString caption decoded from
  // its hexadecimal form, else the caption itself.
  std::wstring ShownCaption() const;
  bool Checked() const noexcept { return checked_; }
  void SetChecked(bool value);
  // The item highlighted when the root popup opens; stored only.
  bool Selected() const noexcept { return selected_; }
  void SetSelected(bool value) noexcept { selected_ = value; }
  bool Enabled() const noexcept { return enabled_; }
  void SetEnabled(bool value);
  bool Default() const noexcept { return default_; }
  void SetDefault(bool value);
  bool RadioItem() const noexcept { return radioItem_; }
  void SetRadioItem(bool value);
  bool Visible() const noexcept { return visible_; }
  void SetVisible(bool value);
  // No automatic hot key; in the center's build also: the caption holds hexadecimal UTF-16.
  bool WideString() const noexcept { return wideString_; }
  void SetWideString(bool value);
  TMenuItemAutoFlag AutoHotkeys() const noexcept { return autoHotkeys_; }
  void SetAutoHotkeys(TMenuItemAutoFlag value);
  TMenuItemAutoFlag AutoLineReduction() const noexcept { return autoLineReduction_; }
  void SetAutoLineReduction(TMenuItemAutoFlag value);
  // Never below the group index of an earlier sibling (EMenuError); later siblings are raised.
  std::uint8_t GroupIndex() const noexcept { return groupIndex_; }
  void SetGroupIndex(std::uint8_t value);
  int ImageIndex() const noexcept { return imageIndex_; }
  void SetImageIndex(int value);
  TMenuBreak Break() const noexcept { return break_; }
  void SetBreak(TMenuBreak value);
  // Made (transparent, empty) on first use.
  TBitmap& Bitmap();
  bool HasBitmap() const noexcept { return bitmap_ && !bitmap_->Empty(); }
  void SetBitmap(TBitmap& value);
  TShortCut ShortCut() const noexcept { return shortCut_; }
  void SetShortCut(TShortCut value);
  TCustomImageList* SubMenuImages() const noexcept { return subMenuImages_; }
  void SetSubMenuImages(TCustomImageList* value);
  int HelpContext() const noexcept { return helpContext_; }
  void SetHelpContext(int value) noexcept { helpContext_ = value; }
  const std::wstring& Hint() const noexcept { return hint_; }
  void SetHint(std::wstring_view value) { hint_ = value; }
  // A value of the owner's choosing.
  std::intptr_t Tag() const noexcept { return tag_; }
  void SetTag(std::intptr_t value) noexcept { tag_ = value; }

  void SetOnClick(NotifyEvent event) { onClick_ = std::move(event); }
  void SetOnDrawItem(DrawItemEvent event) { onDrawItem_ = std::move(event); }
  void SetOnAdvancedDrawItem(AdvancedDrawItemEvent event) { onAdvancedDrawItem_ = std::move(event); }
  void SetOnMeasureItem(MeasureItemEvent event) { onMeasureItem_ = std::move(event); }

  // --- Merging: the items of another menu's root stand in for this item's own items of the
  // same groups ---
  TMenuItem* Merged() const noexcept { return merged_; }
  TMenuItem* MergedWith() const noexcept { return mergedWith_; }
  void SetMergedMenu(TMenuItem* item);

  // --- Owner drawing (menu_item_drawing.cpp) ---
  // The WM_DRAWITEM entry: colours by state, then AdvancedDrawItem.
  void PaintOwnerDrawn(TCanvas& canvas, const RECT& rect, TOwnerDrawState state);
  virtual void AdvancedDrawItem(TCanvas& canvas, const RECT& rect, TOwnerDrawState state, bool topLevel);
  // Runs OnDrawItem.
  virtual void DrawItem(TCanvas& canvas, const RECT& rect, bool selected);
  void MeasureItem(TCanvas& canvas, int& width, int& height);
  // Draws (or with DT_CALCRECT measures) one text of the item: disabled items embossed, "-"
  // as an etched line.
  void DoDrawText(TCanvas& canvas, std::wstring_view text, RECT& rect, bool selected, UINT flags);

 protected:
  ~TMenuItem() override;
  // Tells the parent (or the menu, for a root) that this item changed; with rebuild the
  // parent fills its handle again.
  virtual void MenuChanged(bool rebuild);
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

 private:
  friend class TMenu;
  friend class TMainMenu;

  // A sub-item (source) changed; see menu_item_handle.cpp.
  void ChildChanged(TMenuItem* source, bool rebuild);
  void CheckGroupOrder(int index, std::uint8_t value);
  void UncheckRadioSiblings();
  void FillMenuHandle();
  void AppendToMenuHandle(HMENU menu, bool rightToLeft);
  // Takes every entry that opens subMenu out of this item's handle and out of the handle of
  // the item this one is merged into (where its sub-items are listed).
  void UnlistSubMenu(HMENU subMenu) noexcept;
  bool IsOwnerDrawn() const noexcept;
  void RefreshSubtree();
  void SubMenuImagesChanged(TCustomImageList& sender);
  bool ParentIsReading() const noexcept { return parent_ && parent_->HasState(csReading); }
  bool IsTopLevel() const noexcept;
  // Which glyph stands beside the caption: the item's image of the list (the list's check mark
  // for a checked item with neither an image there nor a bitmap), else its bitmap at 16 x 16;
  // none when it has neither.
  struct GlyphChoice {
    bool shown = false;
    TCustomImageList* images = nullptr;  // null: the bitmap
    int width = 0;
    int height = 0;
  };
  GlyphChoice ChooseGlyph(TCustomImageList* images) const;
  // The glyph in its rectangle: the item's image of the list (or the check mark when it has
  // none there), else its bitmap centred.
  void DrawGlyph(TCanvas& canvas, const RECT& glyph, TCustomImageList* images);
  void NormalDraw(TCanvas& canvas, RECT rect, TOwnerDrawState state, bool topLevel);
  void MirroredDraw(TCanvas& canvas, RECT rect, TOwnerDrawState state, bool topLevel);
  TMenuItem* TakeOut(int index);

  std::wstring caption_;
  HMENU handle_ = nullptr;
  bool checked_ = false;
  bool selected_ = false;
  bool enabled_ = true;
  bool default_ = false;
  TMenuItemAutoFlag autoHotkeys_ = TMenuItemAutoFlag::maParent;
  TMenuItemAutoFlag autoLineReduction_ = TMenuItemAutoFlag::maParent;
  bool radioItem_ = false;
  bool visible_ = true;
  std::uint8_t groupIndex_ = 0;
  int imageIndex_ = -1;
  TMenuBreak break_ = TMenuBreak::mbNone;
  std::unique_ptr<TBitmap> bitmap_;
  std::uint16_t command_ = 0;
  int helpContext_ = 0;
  std::wstring hint_;
  std::vector<TMenuItem*> items_;  // held: freed through FreeComponent
  TShortCut shortCut_ = 0;
  TMenuItem* parent_ = nullptr;
  TMenuItem* merged_ = nullptr;
  TMenuItem* mergedWith_ = nullptr;
  TMenu* menu_ = nullptr;  // set on a menu's root only
  bool streamedRebuild_ = false;
  TChangeLink imageChangeLink_;
  TCustomImageList* subMenuImages_ = nullptr;
  std::intptr_t tag_ = 0;
  bool wideString_ = false;
  NotifyEvent onClick_;
  DrawItemEvent onDrawItem_;
  AdvancedDrawItemEvent onAdvancedDrawItem_;
  MeasureItemEvent onMeasureItem_;
};

// A new separator item without owner.
ComponentPtr<TMenuItem> NewSeparatorItem();

// Visits the sub-items of two items (either may be nullptr), merged by group: runs of equal
// group index come in ascending group order, and where both have a run of a group the run of
// the first (the merged menu) stands in for the second's. Stops when the visit returns true;
// the result says whether it did.
bool WalkMergedItems(const std::function<bool(TMenuItem&)>& visit, TMenuItem* first, TMenuItem* second);

}  // namespace cadrelle
