#include "support/menus/menu.h"

#include <utility>

#include "support/menus/popup_menu.h"

namespace cadrelle {
namespace {

bool MiddleEastLocale() noexcept { return ::GetSystemMetrics(SM_MIDEASTENABLED) != 0; }

}  // namespace

TMenu::TMenu(TComponent* owner) : TComponent(owner) {
  items_ = MakeOwnedComponent<TMenuItem>(*this);
  items_->menu_ = this;
  items_->autoHotkeys_ = TMenuItemAutoFlag::maAutomatic;
  items_->autoLineReduction_ = TMenuItemAutoFlag::maAutomatic;
  imageChangeLink_.SetOnChange([this](TCustomImageList& sender) { ImagesChanged(sender); });
}

TMenu::~TMenu() {
  // The root goes first, and reports nothing to a menu that is half gone.
  if (items_) items_->menu_ = nullptr;
  FreeComponent(std::exchange(items_, nullptr));
  if (images_) images_->UnRegisterChanges(imageChangeLink_);
}

HMENU TMenu::GetHandle() { return items_->Handle(); }

void TMenu::SetImages(TCustomImageList* value) {
  if (images_) {
    images_->UnRegisterChanges(imageChangeLink_);
    RemoveFreeNotification(images_);
  }
  images_ = value;
  if (value) {
    value->RegisterChanges(imageChangeLink_);
    value->FreeNotification(this);
  }
  RefreshAllItems();
}

void TMenu::ImagesChanged(TCustomImageList& sender) {
  if (&sender == images_) RefreshAllItems();
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component != nullptr && component == images_) SetImages(nullptr);
}

TMenuAutoFlag TMenu::AutoHotkeys() const noexcept {
  return items_->autoHotkeys_ == TMenuItemAutoFlag::maManual ? TMenuAutoFlag::maManual : TMenuAutoFlag::maAutomatic;
}

void TMenu::SetAutoHotkeys(TMenuAutoFlag value) {
  items_->SetAutoHotkeys(value == TMenuAutoFlag::maManual ? TMenuItemAutoFlag::maManual
                                                          : TMenuItemAutoFlag::maAutomatic);
}

TMenuAutoFlag TMenu::AutoLineReduction() const noexcept {
  return items_->autoLineReduction_ == TMenuItemAutoFlag::maManual ? TMenuAutoFlag::maManual
                                                                   : TMenuAutoFlag::maAutomatic;
}

void TMenu::SetAutoLineReduction(TMenuAutoFlag value) {
  items_->SetAutoLineReduction(value == TMenuAutoFlag::maManual ? TMenuItemAutoFlag::maManual
                                                                : TMenuItemAutoFlag::maAutomatic);
}

void TMenu::SetBiDiMode(TBiDiMode value) {
  if (biDiMode_ == value) return;
  biDiMode_ = value;
  parentBiDiMode_ = false;
  ApplyRightToLeft();
}

void TMenu::SetOwnerDraw(bool value) {
  if (ownerDraw_ == value) return;
  ownerDraw_ = value;
  RefreshAllItems();
}

void TMenu::SetWindowHandle(HWND value) {
  windowHandle_ = value;
  if (auto* main = dynamic_cast<TMainMenu*>(this); main && value) main->menuImage_ = MenuSignature();
}

bool TMenu::IsRightToLeft() const noexcept { return MiddleEastLocale() && biDiMode_ == TBiDiMode::bdRightToLeft; }

void TMenu::ApplyRightToLeft() {
  if (!MiddleEastLocale() || !windowHandle_) return;
  HMENU menu = Handle();
  if (!menu || ::GetMenuItemCount(menu) <= 0) return;
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE;
  if (!::GetMenuItemInfoW(menu, 0, TRUE, &info)) return;
  constexpr UINT kRightToLeftBits = MFT_RIGHTORDER | MFT_RIGHTJUSTIFY;
  if (((info.fType & kRightToLeftBits) != 0) == IsRightToLeft()) return;
  info.fType = IsRightToLeft() ? (info.fType | kRightToLeftBits) : (info.fType & ~kRightToLeftBits);
  if (::SetMenuItemInfoW(menu, 0, TRUE, &info)) ::DrawMenuBar(windowHandle_);
}

void TMenu::ReapplyRightToLeft() {
  if (!MiddleEastLocale()) return;
  const bool parentMode = parentBiDiMode_;
  const TBiDiMode mode = biDiMode_;
  SetBiDiMode(mode == TBiDiMode::bdLeftToRight ? TBiDiMode::bdRightToLeft : TBiDiMode::bdLeftToRight);
  SetBiDiMode(mode);
  parentBiDiMode_ = parentMode;
}

void TMenu::Loaded() {
  TComponent::Loaded();
  DoChange(nullptr, false);
}

void TMenu::DoChange(TMenuItem* source, bool rebuild) {
  if (!onChange_) return;
  const ChangeEvent handler = onChange_;
  handler(*this, source, rebuild);
}

void TMenu::MenuChanged(TMenuItem* sender, TMenuItem* source, bool rebuild) {
  if (HasState(csLoading | csDestroying)) return;
  DoChange(source, rebuild);
}

void TMenu::RefreshAllItems() {
  if (items_) items_->RefreshSubtree();
}

TMenuItem* TMenu::FindItem(std::uintptr_t value, TFindItemKind kind) const {
  // 0 names no command (separators of the center's build hold it), no handle and no shortcut.
  if (value == 0 || !items_) return nullptr;
  TMenuItem* found = nullptr;
  std::function<bool(TMenuItem&)> find = [&](TMenuItem& item) {
    bool match = false;
    switch (kind) {
      case TFindItemKind::fkCommand: match = item.command_ == value; break;
      case TFindItemKind::fkHandle: match = reinterpret_cast<std::uintptr_t>(item.handle_) == value; break;
      case TFindItemKind::fkShortCut: match = item.shortCut_ == value; break;
    }
    if (match) {
      found = &item;
      return true;
    }
    return WalkMergedItems(find, item.merged_, &item);
  };
  WalkMergedItems(find, items_->merged_, items_);
  return found;
}

int TMenu::GetHelpContext(std::uintptr_t value, bool byCommand) const {
  if (!byCommand && dynamic_cast<const TPopupMenu*>(this) && value != 0 &&
      reinterpret_cast<std::uintptr_t>(items_->handle_) == value)
    return items_->helpContext_;
  for (const TMenuItem* item = FindItem(value, byCommand ? TFindItemKind::fkCommand : TFindItemKind::fkHandle); item;
       item = item->parent_)
    if (item->helpContext_ != 0) return item->helpContext_;
  return 0;
}

std::wstring TMenu::MenuSignature() {
  if (!windowHandle_) return {};
  HMENU menu = Handle();
  if (!menu) return {};
  constexpr std::size_t kMaxLength = 512;
  const bool fromItems = ownerDraw_ || images_;
  std::wstring signature;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count && signature.size() < kMaxLength; ++i) {
    const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (fromItems) {
      const TMenuItem* item =
          (state & MF_POPUP) ? FindItem(reinterpret_cast<std::uintptr_t>(::GetSubMenu(menu, i)), TFindItemKind::fkHandle)
                             : FindItem(::GetMenuItemID(menu, i), TFindItemKind::fkCommand);
      if (item) signature += item->ShownCaption();
    } else {
      wchar_t text[256] = {};
      ::GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
      signature += text;
    }
    if (state & MF_DISABLED) signature += L'$';
    if (state & MF_MENUBREAK) signature += L'@';
    if (state & MF_GRAYED) signature += L'#';
    signature += L';';
  }
  if (signature.size() > kMaxLength) signature.resize(kMaxLength);
  return signature;
}

// --- TMainMenu ---

HMENU TMainMenu::GetHandle() { return ole2Menu_ ? ole2Menu_ : TMenu::GetHandle(); }

void TMainMenu::Merge(TMainMenu* menu) { Items()->SetMergedMenu(menu ? menu->Items() : nullptr); }

void TMainMenu::Unmerge(TMainMenu* menu) {
  if (menu && Items()->Merged() == menu->Items()) Items()->SetMergedMenu(nullptr);
}

void TMainMenu::MenuChanged(TMenuItem* sender, TMenuItem* source, bool rebuild) {
  if (WindowHandle() && !HasState(csLoading | csDestroying)) {
    std::wstring signature = MenuSignature();
    // The bar's handle is made afresh at every refill: the window must show the new one.
    if (HMENU handle = Handle(); handle && ::GetMenu(WindowHandle()) != handle) ::SetMenu(WindowHandle(), handle);
    if (signature != menuImage_) {
      ::DrawMenuBar(WindowHandle());
      menuImage_ = std::move(signature);
    }
  }
  TMenu::MenuChanged(sender, source, rebuild);
}

}  // namespace cadrelle
