#pragma once
// A menu: the owner of one root item (menu_item.h), whose sub-items are the menu's entries and
// whose handle is the menu's handle. TMainMenu is a window's menu bar; TPopupMenu
// (popup_menu.h) the form in which the library shows its menus.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "support/components/component.h"
#include "support/graphics/image_list.h"
#include "support/menus/menu_item.h"
#include "support/menus/menu_message.h"

namespace cadrelle {

enum class TMenuAutoFlag { maAutomatic, maManual };
enum class TBiDiMode { bdLeftToRight, bdRightToLeft };

class TMenu : public TComponent {
 public:
  using ChangeEvent = std::function<void(TMenu& sender, TMenuItem* source, bool rebuild)>;

  // The root item has automatic hot keys and separator reduction.
  explicit TMenu(TComponent* owner);

  TMenuItem* Items() const noexcept { return items_; }
  HMENU Handle() { return GetHandle(); }

  // Not owned; dropped when the list is freed.
  TCustomImageList* Images() const noexcept { return images_; }
  void SetImages(TCustomImageList* value);
  TMenuAutoFlag AutoHotkeys() const noexcept;
  void SetAutoHotkeys(TMenuAutoFlag value);
  TMenuAutoFlag AutoLineReduction() const noexcept;
  void SetAutoLineReduction(TMenuAutoFlag value);
  TBiDiMode BiDiMode() const noexcept { return biDiMode_; }
  void SetBiDiMode(TBiDiMode value);
  bool ParentBiDiMode() const noexcept { return parentBiDiMode_; }
  void SetParentBiDiMode(bool value) noexcept { parentBiDiMode_ = value; }
  bool OwnerDraw() const noexcept { return ownerDraw_; }
  void SetOwnerDraw(bool value);
  // The window that receives the menu's messages.
  HWND WindowHandle() const noexcept { return windowHandle_; }
  void SetWindowHandle(HWND value);
  void SetOnChange(ChangeEvent event) { onChange_ = std::move(event); }

  // The first item below the root (merged items standing in for their groups, each item
  // before its sub-items) whose command id, own handle or shortcut is the value; nullptr when
  // none. The root is never found; neither is a command id or handle of 0.
  TMenuItem* FindItem(std::uintptr_t value, TFindItemKind kind) const;
  // The help context of the item found by command or handle, or of its nearest ancestor that
  // has one; a popup asked by its own handle answers its own.
  int GetHelpContext(std::uintptr_t value, bool byCommand) const;

  // --- Dispatch (menu_dispatch.cpp) ---
  // Runs the Click of the item with the command id; false when no item has it.
  bool DispatchCommand(std::uint16_t command);
  // A sub-menu of this menu opens: its item's Click (so OnClick fires as it opens), then its
  // automatic passes. For the root handle, the last root item marked Selected is highlighted.
  // True only when a sub-menu item was found.
  bool DispatchPopup(HMENU handle);
  // A key message (low byte of WParam the key, bit 29 of LParam Alt): runs the item with that
  // shortcut, its ancestors' clicks first. True when an item took it.
  bool IsShortCut(const MenuMessage& message);
  // WM_MENUCHAR: the character (a UTF-16 unit) in the low word of WParam, the menu in LParam;
  // sets Result (MNC_EXECUTE, MNC_SELECT or MNC_CLOSE in the high word, 0 when nothing matched).
  void ProcessMenuChar(MenuMessage& message);

  bool IsRightToLeft() const noexcept;

 protected:
  ~TMenu() override;
  virtual void DoChange(TMenuItem* source, bool rebuild);
  virtual HMENU GetHandle();
  // The root item's change handler.
  virtual void MenuChanged(TMenuItem* sender, TMenuItem* source, bool rebuild);
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  void RefreshAllItems();
  void ApplyRightToLeft();
  // Writes the right-to-left flags afresh (before a popup shows).
  void ReapplyRightToLeft();
  // The texts and states of the root handle's entries, for telling whether a bar must be
  // drawn again; empty without a window.
  std::wstring MenuSignature();

 private:
  friend class TMenuItem;
  void ImagesChanged(TCustomImageList& sender);

  TBiDiMode biDiMode_ = TBiDiMode::bdLeftToRight;
  TMenuItem* items_ = nullptr;  // owned (component owner: this menu)
  HWND windowHandle_ = nullptr;
  bool ownerDraw_ = false;
  bool parentBiDiMode_ = true;
  TChangeLink imageChangeLink_;
  TCustomImageList* images_ = nullptr;
  ChangeEvent onChange_;
};

// A window's menu bar: its root handle is made afresh at every change and the bar drawn again
// when what it shows changed.
class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* owner) : TMenu(owner) {}

  // The menu's items stand in for this menu's items of the same groups; nullptr ends it.
  void Merge(TMainMenu* menu);
  // Ends the merge only when that menu is the one merged.
  void Unmerge(TMainMenu* menu);
  // A handle answered instead of the root's when set.
  HMENU Ole2Menu() const noexcept { return ole2Menu_; }
  void SetOle2Menu(HMENU value) noexcept { ole2Menu_ = value; }
  bool AutoMerge() const noexcept { return autoMerge_; }
  void SetAutoMerge(bool value) noexcept { autoMerge_ = value; }

 protected:
  HMENU GetHandle() override;
  void MenuChanged(TMenuItem* sender, TMenuItem* source, bool rebuild) override;

 private:
  friend class TMenuItem;
  friend class TMenu;
  HMENU ole2Menu_ = nullptr;
  bool autoMerge_ = false;
  std::wstring menuImage_;
};

}  // namespace cadrelle
