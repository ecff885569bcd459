#include "ui/controls/tools/tool_item.h"

#include <algorithm>

#include "foundation/icons/icon_descriptions.h"
#include "foundation/icons/image_list_icons.h"
#include "support/menus/menu_item.h"
#include "ui/controls/kinds/command_kinds.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/tool_bar.h"

namespace cadrelle {

namespace tool_items {

// The key colour of embossed images; it becomes clear.
constexpr TColor kEmbossKey = 0x00FF00FF;

// The source's image drawn disabled (embossed) into the list at the index.
void PutEmbossed(TCustomImageList& list, int index, TCustomImageList& source, int sourceIndex) {
  TBitmap image;
  image.SetSize(list.Width(), list.Height());
  TCanvas& canvas = image.Canvas();
  canvas.Brush().SetColor(kEmbossKey);
  canvas.FillRect(RECT{0, 0, list.Width(), list.Height()});
  source.Draw(canvas, 0, 0, sourceIndex, false);
  if (index < list.Count()) list.ReplaceMasked(index, image, kEmbossKey);
  else list.AddMasked(image, kEmbossKey);
}

}  // namespace tool_items

// -------------------------------------------------------------------------------- holder

template <typename T>
void ToolItemHolder::ForEachHeld(const std::function<void(T&)>& visit) const {
  // A copy: a visit may free what it visits (a group rebuilds its entries).
  std::vector<TComponent*> held;
  for (int i = 0; i < ComponentCount(); ++i) held.push_back(Components(i));
  for (TComponent* component : held)
    if (auto* wanted = dynamic_cast<T*>(component)) visit(*wanted);
}

void ToolItemHolder::ForEachButton(const std::function<void(widgets::ToolButton&)>& visit) const {
  ForEachHeld(visit);
}

void ToolItemHolder::ForEachEntry(const std::function<void(TMenuItem&)>& visit) const { ForEachHeld(visit); }

int ToolItemHolder::IndexIn(const TCustomImageList* list) const noexcept {
  for (const auto& [known, index] : indices_)
    if (known == list) return index;
  return -1;
}

void ToolItemHolder::ForgetIndices() noexcept {
  for (auto& [list, index] : indices_) RemoveFreeNotification(list);
  indices_.clear();
}

int ToolItemHolder::PutIcon(TCustomImageList& list, std::string_view description, std::string_view name) {
  const HICON icon = description.empty() ? nullptr : LoadNamedIcon(description, name, true);
  if (!icon) return -1;
  const int known = IndexIn(&list);
  if (known >= 0 && known < list.Count()) return ReplaceIconInImageList(list, known, icon) ? known : -1;
  const int added = AddIconToImageList(list, icon);
  if (added < 0) return -1;
  if (known >= 0) {
    for (auto& entry : indices_)
      if (entry.first == &list) entry.second = added;
  } else {
    indices_.emplace_back(&list, added);
    FreeNotification(&list);
  }
  return added;
}

void ToolItemHolder::PutIconAt(TCustomImageList& list, int index, std::string_view description,
                               std::string_view name) {
  if (index < 0 || description.empty()) return;
  while (list.Count() < index) list.Add(nullptr, nullptr);
  HICON icon = LoadNamedIcon(description, name, false);
  if (!icon) icon = LoadNamedIcon(description, name, true);
  if (!icon) return;
  if (index < list.Count()) ReplaceIconInImageList(list, index, icon);
  else AddIconToImageList(list, icon);
}

void ToolItemHolder::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  indices_.erase(std::remove_if(indices_.begin(), indices_.end(),
                                [component](const auto& entry) { return entry.first == component; }),
                 indices_.end());
  // A held button or entry leaving (freed by its bar or its menu) is being destroyed: the
  // listener compares it and does not call it.
  if (component && OnRemoved) OnRemoved(*component);
}

// ----------------------------------------------------------------------------- tool item

TUIToolItem::~TUIToolItem() {
  // Buttons and entries go with the item.
  holder_.reset();
}

void TUIToolItem::Initialize() {
  TUIElement::Initialize();
  typeName_ = "toolitem";
  elementTag_ = "toolitem";
  contentItemType_ = "toolitem";
  holder_ = MakeComponent<ToolItemHolder>();
  AddParam("SubIconName", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("SubIconNameDisabled", Value::Wide(L"Disabled"), kParamPersistable);
  AddParam("Visible", Value::Bool(true), kParamPersistable);
  AddParam("Enabled", Value::Bool(true), kParamPersistable);
}

void TUIToolItem::PushParam(std::string_view name) {
  const Value value = GetParamDef(name, Value());
  ParamChanged(name, value, value);
}

bool TUIToolItem::IsEnabled() { return ParamBool(this, "Enabled", true); }

void TUIToolItem::ApplyVisible() {
  const bool visible = ParamBool(this, "Visible", true);
  holder_->ForEachButton([&](widgets::ToolButton& button) { button.SetVisible(visible); });
  holder_->ForEachEntry([&](TMenuItem& entry) { entry.SetVisible(visible); });
}

void TUIToolItem::ApplyEnabled() {
  const bool enabled = IsEnabled();
  holder_->ForEachButton([&](widgets::ToolButton& button) { button.SetEnabled(enabled); });
  holder_->ForEachEntry([&](TMenuItem& entry) { entry.SetEnabled(enabled); });
}

void TUIToolItem::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIElement::ParamChanged(name, oldValue, newValue);
  if (!holder_) return;
  if (name == "Visible") ApplyVisible();
  else if (name == "Enabled") ApplyEnabled();
}

widgets::ToolButton* TUIToolItem::CreateToolButton(widgets::ToolBar& bar) {
  auto* button = MakeOwnedComponent<widgets::ToolButton>(*holder_);
  try {
    button->SetBar(&bar, 0);
    SetupToolButton(*button);
  } catch (...) {
    FreeComponent(button);
    throw;
  }
  return button;
}

TMenuItem* TUIToolItem::CreateMenuItem(TComponent& menu) {
  auto* entry = MakeOwnedComponent<TMenuItem>(*holder_);
  try {
    if (auto* parentMenu = dynamic_cast<TMenu*>(&menu)) entry->SetSubMenuImages(parentMenu->Images());
    else if (auto* parentEntry = dynamic_cast<TMenuItem*>(&menu)) entry->SetSubMenuImages(parentEntry->SubMenuImages());
    SetupMenuItem(*entry);
  } catch (...) {
    FreeComponent(entry);
    throw;
  }
  return entry;
}

void TUIToolItem::SetupToolButton(widgets::ToolButton& button) {
  const std::wstring barName = button.Bar() ? button.Bar()->Name() : std::wstring();
  const std::string own = GetName();
  button.SetName(barName + L"_" + std::wstring(own.begin(), own.end()));
  button.SetGrouped(true);
  button.SetVisible(ParamBool(this, "Visible", true));
  button.SetEnabled(IsEnabled());
}

void TUIToolItem::SetupMenuItem(TMenuItem& item) {
  item.SetVisible(ParamBool(this, "Visible", true));
  item.SetEnabled(IsEnabled());
}

void TUIToolItem::ShowBarIcon(widgets::ToolButton& button, const std::string& description) {
  widgets::ToolBar* bar = button.Bar();
  TCustomImageList* images = bar ? bar->Images() : nullptr;
  const int index = images ? holder_->PutIcon(*images, description, SubIconName()) : -1;
  if (index >= 0)
    if (TCustomImageList* disabled = bar->DisabledImages()) {
      const std::string disabledName = ParamText(this, "SubIconNameDisabled", "Disabled");
      // Without a disabled variant the enabled image is shown embossed, so a disabled button
      // never looks like an enabled one.
      if (!description.empty() && !SelectNamedIcon(description, disabledName, false) &&
          disabled->Width() == images->Width() && disabled->Height() == images->Height()) {
        while (disabled->Count() < index) disabled->Add(nullptr, nullptr);
        tool_items::PutEmbossed(*disabled, index, *images, index);
      } else {
        holder_->PutIconAt(*disabled, index, description, disabledName);
      }
    }
  button.SetImageIndex(index);
}

void TUIToolItem::ShowEntryIcon(TMenuItem& entry, const std::string& description) {
  TCustomImageList* images = entry.SubMenuImages() ? entry.SubMenuImages() : entry.GetImageList();
  const int index = images ? holder_->PutIcon(*images, description, SubIconName()) : -1;
  entry.SetImageIndex(index);
}

void TUIToolItem::ClearOwner() {
  UnbindCommand();
  TUIElement::ClearOwner();
}

void TUIToolItem::BindCommand() {
  command_ = command_kinds::CommandAt(this, "Command");
  // Registering sends the item the command's state at once.
  if (command_) command_->AddSession(dynamic_cast<IUIElementSession*>(this));
}

void TUIToolItem::UnbindCommand() {
  const bool had = command_ != nullptr;
  if (auto* session = dynamic_cast<IUIElementSession*>(this); command_ && session) command_->RemoveSession(session);
  command_.reset();
  uiElement_.reset();
  // What stays of the buttons and entries no longer runs anything.
  if (had) ApplyEnabled();
}

RefPtr<IUICommand> TUIToolItem::LiveCommand() const {
  return command_ && command_->IsAttached() ? command_ : nullptr;
}

RefPtr<IUIBaseUndoRedo> TUIToolItem::ClickUndoEngine(IUICommand& command) {
  RefPtr<IUIElement> engine = command.GetUndoRedoEngine();
  // Plain commands sit in a "commands" list that is no element; popup-menu definitions and a
  // group's list are none either: the walk goes past them.
  for (RefPtr<IBOMObject> up = GetOwner(); !engine && up;) {
    if (RefPtr<IUIElement> element = up.Query<IUIElement>()) engine = element->GetUndoRedoEngine();
    RefPtr<IBOMObjectSlave> slave = up.Query<IBOMObjectSlave>();
    up = slave ? RefPtr<IBOMObject>(slave->GetOwner()) : nullptr;
  }
  return engine ? engine.Query<IUIBaseUndoRedo>() : nullptr;
}

std::wstring TUIToolItem::HintWithShortcut() const {
  if (!command_) return {};
  const std::wstring shortcut = command_->GetMainShortcutText();
  return shortcut.empty() ? command_->GetHint() : command_->GetHint() + L" (" + shortcut + L")";
}

std::string TUIToolItem::CommandIcon() const {
  if (!command_) return {};
  const std::wstring icon = command_->GetIcon();
  return std::string(icon.begin(), icon.end());
}

// --------------------------------------------------------------- separator and divider

void TUIToolItemSeparator::Initialize() {
  TUIToolItem::Initialize();
  typeName_ = "toolitemseparator";
}

void TUIToolItemSeparator::SetupToolButton(widgets::ToolButton& button) {
  TUIToolItem::SetupToolButton(button);
  button.SetStyle(widgets::ToolButtonStyle::Separator);
  button.SetSeparatorWidth(8);
}

void TUIToolItemSeparator::SetupMenuItem(TMenuItem& item) {
  TUIToolItem::SetupMenuItem(item);
  item.SetCaption(L"-");
}

void TUIToolItemDivider::Initialize() {
  TUIToolItem::Initialize();
  typeName_ = "toolitemdivider";
}

void TUIToolItemDivider::SetupToolButton(widgets::ToolButton& button) {
  TUIToolItem::SetupToolButton(button);
  button.SetStyle(widgets::ToolButtonStyle::Divider);
}

std::vector<RefPtr<IUIToolItem>> ContentToolItems(IBOMObject* object) {
  std::vector<RefPtr<IUIToolItem>> items;
  if (!object || object->IsContentEmpty()) return items;
  RefPtr<IBOMCollection> content = object->GetContent();
  for (int i = 0; content && i < content->Count(); ++i)
    if (RefPtr<IUIToolItem> item = content->GetItemI(i).Query<IUIToolItem>()) items.push_back(item);
  return items;
}

}  // namespace cadrelle
