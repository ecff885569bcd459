#include "support/menus/menu_item.h"

#include <algorithm>
#include <utility>

#include "support/menus/command_ids.h"
#include "support/menus/menu.h"
#include "support/menus/menu_build.h"
#include "support/menus/menu_item_stack.h"
#include "support/text/hex_text.h"

namespace cadrelle {
namespace {

bool SameTextIgnoringCase(std::wstring_view a, std::wstring_view b) noexcept {
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

// "2600" is the hexadecimal form of "&": doubled, the ampersand shows as a character. Only whole
// characters (four digits from the start) are looked at, so digits that straddle two
// characters never match.
std::wstring DoubleHexAmpersands(std::wstring_view hex) {
  std::wstring result;
  result.reserve(hex.size());
  std::size_t i = 0;
  for (; i + 4 <= hex.size(); i += 4) {
    const std::wstring_view character = hex.substr(i, 4);
    result.append(character);
    if (character == L"2600") result.append(L"2600");
  }
  result.append(hex.substr(i));
  return result;
}

}  // namespace

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {
  command_ = NewMenuCommandId();
  if (command_ == 0) throw EMenuError(kOutOfResourcesError);
  imageChangeLink_.SetOnChange([this](TCustomImageList& sender) { SubMenuImagesChanged(sender); });
}

TMenuItem::~TMenuItem() {
  ClearMenuItemVariables(this);
  if (parent_) {
    TMenuItem* parent = parent_;
    const int index = parent->IndexOf(this);
    try {
      if (index >= 0) parent->Delete(index);
      parent_ = nullptr;
    } catch (...) {
      // The parent could not fill its handle again; the item still leaves it.
      if (index >= 0 && parent->IndexOf(this) == index) parent->items_.erase(parent->items_.begin() + index);
      parent_ = nullptr;
    }
    // A parent that is going itself (or is being read) does not fill its handle again: the
    // entry that opens this item's sub-menu is taken out here, or the parent's handle would
    // list a destroyed menu, and destroy it a second time with its own.
    if (handle_) parent->UnlistSubMenu(handle_);
  }
  while (!items_.empty()) {
    TMenuItem* first = items_.front();
    FreeComponent(first);
    if (!items_.empty() && items_.front() == first) items_.erase(items_.begin());
  }
  // Merges end with either side, so neither is left pointing at a freed item.
  if (merged_) merged_->mergedWith_ = nullptr;
  merged_ = nullptr;
  if (mergedWith_) {
    try {
      mergedWith_->SetMergedMenu(nullptr);
    } catch (...) {
      mergedWith_->merged_ = nullptr;
    }
  }
  if (handle_) ::DestroyMenu(handle_);
  if (subMenuImages_) subMenuImages_->UnRegisterChanges(imageChangeLink_);
  ReleaseMenuCommandId(command_);
}

// --- The tree ---

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) throw EMenuError(kMenuNotFoundError);
  if (item->parent_ || item->menu_) throw EMenuError(kMenuReinsertedError);
  for (const TMenuItem* p = this; p; p = p->parent_)
    if (p == item) throw EMenuError(kMenuReinsertedError);
  if (index < 0 || index > Count()) throw EMenuError(kMenuIndexError);
  std::uint8_t group = item->groupIndex_;
  if (index > 0 && group < items_[index - 1]->groupIndex_) group = items_[index - 1]->groupIndex_;
  CheckGroupOrder(index, group);
  item->groupIndex_ = group;
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  if (handle_) RefillMenuHandle();
  // The parent's entry must become a sub-menu when this is the first sub-item.
  MenuChanged(Count() == 1);
}

TMenuItem* TMenuItem::Insert(int index, ComponentPtr<TMenuItem>&& item) {
  Insert(index, item.get());
  return item.release();
}

void TMenuItem::Add(std::initializer_list<TMenuItem*> items) {
  for (TMenuItem* item : items) Add(item);
}

TMenuItem* TMenuItem::Delete(int index) {
  if (index < 0 || items_.empty() || index >= Count()) throw EMenuError(kMenuIndexError);
  TMenuItem* item = items_[static_cast<std::size_t>(index)];
  items_.erase(items_.begin() + index);
  item->parent_ = nullptr;
  if (handle_) RefillMenuHandle();
  MenuChanged(Count() == 0);
  return item;
}

TMenuItem* TMenuItem::Remove(TMenuItem* item) {
  const int index = IndexOf(item);
  if (index < 0) throw EMenuError(kMenuNotFoundError);
  return Delete(index);
}

void TMenuItem::Clear() {
  while (!items_.empty()) {
    TMenuItem* last = items_.back();
    FreeComponent(last);
    if (!items_.empty() && items_.back() == last) items_.pop_back();
  }
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EMenuError(kMenuIndexError);
  return items_[static_cast<std::size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const noexcept {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TMenuItem::MenuIndex() const noexcept { return parent_ ? parent_->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int value) {
  if (!parent_) return;
  value = std::clamp(value, 0, parent_->Count() - 1);
  if (value == MenuIndex()) return;
  TMenuItem* parent = parent_;
  parent->Remove(this);
  parent->Insert(value, this);
}

TMenuItem* TMenuItem::Find(std::wstring_view caption) const {
  const std::wstring wanted = StripHotkeyPrefix(caption);
  for (TMenuItem* item : items_)
    if (SameTextIgnoringCase(StripHotkeyPrefix(item->ShownCaption()), wanted)) return item;
  return nullptr;
}

TCustomImageList* TMenuItem::GetImageList() const noexcept {
  for (const TMenuItem* p = parent_; p; p = p->parent_)
    if (p->subMenuImages_) return p->subMenuImages_;
  const TMenu* menu = GetParentMenu();
  return menu ? menu->Images() : nullptr;
}

TMenu* TMenuItem::GetParentMenu() const noexcept {
  const TMenuItem* top = this;
  while (top->parent_) top = top->parent_;
  return top->menu_;
}

TComponent* TMenuItem::GetParentComponent() const {
  if (parent_ && parent_->menu_) return parent_->menu_;
  return parent_;
}

void TMenuItem::SetParentComponent(TComponent* value) {
  if (parent_) parent_->Remove(this);
  if (auto* menu = dynamic_cast<TMenu*>(value))
    menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(value))
    item->Add(this);
}

void TMenuItem::CheckGroupOrder(int index, std::uint8_t value) {
  for (int i = 0; i < index && i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)]->groupIndex_ > value) throw EMenuError(kGroupIndexTooLowError);
  for (int i = std::max(index, 0); i < Count(); ++i) {
    TMenuItem* item = items_[static_cast<std::size_t>(i)];
    if (item->groupIndex_ < value) item->groupIndex_ = value;
  }
}

void TMenuItem::UncheckRadioSiblings() {
  if (!parent_) return;
  // The setter may change the parent's list (a click of a changed item); walk a copy.
  const std::vector<TMenuItem*> siblings = parent_->items_;
  for (TMenuItem* sibling : siblings)
    if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_) sibling->SetChecked(false);
}

// The passes change the sub-items, whose entries live in this item's own handle.
bool TMenuItem::RethinkHotkeys() {
  const bool changed = AssignAutoHotkeys(true);
  if (changed) {
    if (handle_ || mergedWith_) RefillMenuHandle();
    MenuChanged(true);
  }
  return changed;
}

bool TMenuItem::RethinkLines() {
  const bool changed = ReduceSeparators(true);
  if (changed) {
    if (handle_ || mergedWith_) RefillMenuHandle();
    MenuChanged(true);
  }
  return changed;
}

void TMenuItem::Click() {
  if (!enabled_ || !onClick_) return;
  const NotifyEvent handler = onClick_;  // the handler may replace itself or free the item
  handler(*this);
}

// --- Properties ---

void TMenuItem::SetCaption(std::wstring_view value) {
  if (caption_ == value) return;
  if (CurrentMenuBuild().separatorsHoldNoCommand) {
    const bool isLine = value == L"-";
    if (IsLine() && !isLine && command_ == 0) {
      const std::uint16_t id = NewMenuCommandId();
      if (id == 0) throw EMenuError(kOutOfResourcesError);
      command_ = id;
    }
    caption_ = value;
    if (isLine && command_ != 0) ReleaseMenuCommandId(std::exchange(command_, std::uint16_t{0}));
  } else {
    caption_ = value;
  }
  MenuChanged(true);
}

std::wstring TMenuItem::ShownCaption() const {
  if (!wideString_ || !CurrentMenuBuild().wideCaptionsAsHex) return caption_;
  std::string hex;
  hex.reserve(caption_.size());
  for (const wchar_t c : caption_) hex.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return HexToWideBytes(hex);
}

void TMenuItem::SetChecked(bool value) {
  if (checked_ == value) return;
  checked_ = value;
  if (parent_ && !ParentIsReading() && command_ != 0)
    ::CheckMenuItem(parent_->Handle(), command_, MF_BYCOMMAND | (value ? MF_CHECKED : MF_UNCHECKED));
  if (value && radioItem_) UncheckRadioSiblings();
}

void TMenuItem::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // A sub-menu entry is not found by its command id; an entry of a merged menu lives in
  // another menu's handle: both are built afresh.
  if (!items_.empty() || (parent_ && parent_->mergedWith_)) {
    MenuChanged(true);
    return;
  }
  if (parent_ && !ParentIsReading() && command_ != 0)
    ::EnableMenuItem(parent_->Handle(), command_, MF_BYCOMMAND | (value ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
  MenuChanged(false);
}

void TMenuItem::SetDefault(bool value) {
  if (default_ == value) return;
  if (value && parent_)
    for (TMenuItem* sibling : parent_->items_) sibling->default_ = false;
  default_ = value;
  MenuChanged(true);
}

void TMenuItem::SetRadioItem(bool value) {
  if (radioItem_ == value) return;
  radioItem_ = value;
  if (checked_ && value) UncheckRadioSiblings();
  MenuChanged(true);
}

void TMenuItem::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  MenuChanged(true);
}

void TMenuItem::SetWideString(bool value) {
  if (wideString_ == value) return;
  wideString_ = value;
  if (value && CurrentMenuBuild().wideCaptionsAsHex) caption_ = DoubleHexAmpersands(caption_);
  MenuChanged(true);
}

void TMenuItem::SetAutoHotkeys(TMenuItemAutoFlag value) {
  if (autoHotkeys_ == value) return;
  autoHotkeys_ = value;
  MenuChanged(true);
}

void TMenuItem::SetAutoLineReduction(TMenuItemAutoFlag value) {
  if (autoLineReduction_ == value) return;
  autoLineReduction_ = value;
  MenuChanged(true);
}

void TMenuItem::SetGroupIndex(std::uint8_t value) {
  if (groupIndex_ == value) return;
  if (parent_) parent_->CheckGroupOrder(parent_->IndexOf(this), value);
  groupIndex_ = value;
  if (checked_ && radioItem_) UncheckRadioSiblings();
}

void TMenuItem::SetImageIndex(int value) {
  if (imageIndex_ == value) return;
  imageIndex_ = value;
  MenuChanged(true);
}

void TMenuItem::SetBreak(TMenuBreak value) {
  if (break_ == value) return;
  break_ = value;
  MenuChanged(true);
}

TBitmap& TMenuItem::Bitmap() {
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>();
    bitmap_->SetTransparent(true);
  }
  return *bitmap_;
}

void TMenuItem::SetBitmap(TBitmap& value) {
  Bitmap().Assign(value);
  MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut value) {
  if (shortCut_ == value) return;
  shortCut_ = value;
  MenuChanged(true);
}

void TMenuItem::SetSubMenuImages(TCustomImageList* value) {
  if (subMenuImages_) {
    subMenuImages_->UnRegisterChanges(imageChangeLink_);
    RemoveFreeNotification(subMenuImages_);
  }
  subMenuImages_ = value;
  if (value) {
    value->RegisterChanges(imageChangeLink_);
    value->FreeNotification(this);
  }
  RefreshSubtree();
}

void TMenuItem::SubMenuImagesChanged(TCustomImageList& sender) {
  if (&sender == subMenuImages_) RefreshSubtree();
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component != nullptr && component == subMenuImages_)
    SetSubMenuImages(nullptr);
}

void TMenuItem::Loaded() {
  TComponent::Loaded();
  if (std::exchange(streamedRebuild_, false)) RefillMenuHandle();
}

ComponentPtr<TMenuItem> NewSeparatorItem() {
  auto item = MakeComponent<TMenuItem>(nullptr);
  item->SetCaption(L"-");
  return item;
}

}  // namespace cadrelle
