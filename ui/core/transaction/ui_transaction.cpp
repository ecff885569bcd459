#include "ui/core/transaction/ui_transaction.h"

#include <algorithm>

#include "foundation/objectmodel/object_names.h"
#include "support/objects/class_registry.h"
#include "ui/core/element/element_scopes.h"
#include "ui/core/undo/undo_recording.h"

namespace cadrelle {

namespace {

TUITransaction* AsShadow(IUnknownLike* object) { return dynamic_cast<TUITransaction*>(object); }

// What a shadow stands for; anything else stands for itself.
RefPtr<IUIElement> RealOf(IUIElement* element) {
  if (TUITransaction* shadow = AsShadow(element)) return shadow->GetSource();
  return RefPtr<IUIElement>(element);
}

bool ParamIsTrue(IBOMObject* object, std::string_view name) {
  try {
    return object && object->GetParamDef(name, Value(false)).ToBool();
  } catch (...) {
    return false;
  }
}

// Locks the engine for a scope, when there is one and the condition holds.
class EngineLock {
 public:
  EngineLock(RefPtr<IUIUndoRedoEngine> engine, bool lock)
      : engine_(lock ? std::move(engine) : nullptr) {
    if (engine_) engine_->Lock();
  }
  ~EngineLock() {
    if (engine_) engine_->Unlock();
  }
  EngineLock(const EngineLock&) = delete;
  EngineLock& operator=(const EngineLock&) = delete;

 private:
  RefPtr<IUIUndoRedoEngine> engine_;
};

}  // namespace

// The shadow's own change notifications are suspended: no undo recording, no log entries, no
// session notifications and nothing passed to its owner. Guards against hearing its own
// changes back from the source and against reporting the loading of shadows as edits.
class TUITransaction::Quiet : public QuietScope {
 public:
  explicit Quiet(TUITransaction& shadow) : QuietScope(shadow.quiet_, shadow.sessionsActive_) {}
};

// ------------------------------------------------------------------------ life cycle

void TUITransaction::Initialize() {
  TUIElement::Initialize();
  typeName_ = "bomuitransaction";
  elementTag_ = "uitransaction";
  contentItemType_ = "bomuitransaction";
  contentItemTag_ = "uitransaction";
}

TUITransaction::~TUITransaction() {
  if (sourceAttached_) DetachSource();
}

void TUITransaction::AttachSource(IUIElement* source) {
  if (!source || source == static_cast<IUIElement*>(this)) return;
  if (sourceAttached_) DetachSource();
  source_ = RefPtr<IUIElement>(source);
  sourceAttached_ = true;
  Quiet quiet(*this);
  source_->AddSession(this);
  if (auto list = SourceList()) list->AddListListener(this);
}

void TUITransaction::DetachSource() {
  if (!sourceAttached_) return;
  const RefPtr<IBOMObject> keepAlive = RefCount() > 0 ? RefPtr<IBOMObject>(this) : nullptr;
  for (bool content : {true, false}) {
    if (content ? IsContentEmpty() : IsChildrenEmpty()) continue;
    RefPtr<IBOMCollection> items = content ? GetContent() : GetChildren();
    for (int i = items->Count() - 1; i >= 0; --i)
      if (i < items->Count())
        if (auto shadow = items->QueryItem<IUITransaction>(i)) shadow->DetachSource();
  }
  pending_.clear();
  pendingDelta_ = 0;
  deletedNames_ = ";";
  RefPtr<IUIElement> source = std::move(source_);
  sourceAttached_ = false;
  if (auto list = source.Query<IUIList>()) list->RemoveListListener(this);
  source->RemoveSession(this);
}

void TUITransaction::SetOwner(IBOMObjectOwner* owner) {
  TUIElement::SetOwner(owner);
  if (owner || engine_) return;
  engine_ = CreateBOMObject("undo_redo", "undo_redo").Query<IUIElement>();
  if (auto slave = engine_.Query<IBOMObjectSlave>()) slave->Attach(this);
}

void TUITransaction::ClearOwner() {
  if (RefPtr<IUIElement> engine = std::move(engine_))
    if (auto slave = engine.Query<IBOMObjectSlave>()) slave->Detach();
  TUIElement::ClearOwner();
}

void TUITransaction::AfterAttach() {
  TUIElement::AfterAttach();
  if (sourceAttached_) ExecuteNamedCommand(source_.get(), this, "AfterInit");
}

RefPtr<IUIElement> TUITransaction::GetUndoRedoEngine() {
  if (engine_) return engine_;
  if (!attached_) return nullptr;
  RefPtr<IBOMObjectOwner> root = GetRoot();
  if (!root || root.get() == static_cast<IBOMObjectOwner*>(this)) return nullptr;
  auto element = root.Query<IUIElement>();
  return element ? element->GetUndoRedoEngine() : nullptr;
}

RefPtr<IUIUndoRedoEngine> TUITransaction::Engine() { return UndoEngineOf(this); }

// ---------------------------------------------------------------------------- params

std::string TUITransaction::GetTypeName() {
  return sourceAttached_ ? source_->GetTypeName() : TUIElement::GetTypeName();
}

uint8_t TUITransaction::GetParamFlags(std::string_view name) {
  if (params_.Exists(name) || !sourceAttached_) return TUIElement::GetParamFlags(name);
  return source_->GetParamFlags(name);
}

bool TUITransaction::HasParam(std::string_view name) {
  return params_.Exists(name) || (sourceAttached_ && source_->HasParam(name));
}

bool TUITransaction::FindParam(std::string_view name, Value& value) {
  if (params_.Exists(name) || !sourceAttached_) return TUIElement::FindParam(name, value);
  return source_->FindParam(name, value);
}

Value TUITransaction::GetParamDef(std::string_view name, const Value& defaultValue) {
  Value value;
  return FindParam(name, value) ? value : defaultValue;
}

bool TUITransaction::IsParamPersistable(std::string_view name) {
  if (params_.Exists(name) || !sourceAttached_) return TUIElement::IsParamPersistable(name);
  return source_->IsParamPersistable(name);
}

void TUITransaction::SetParam(std::string_view name, const Value& value) {
  if (sourceAttached_ && name != "Changed" && name != "OwnStorageFileName" &&
      !params_.Exists(name)) {
    // Copy on write: the change then reports the source's value as the old one.
    Value current;
    uint8_t flags = 0;
    if (source_->FindParam(name, current))
      flags = source_->GetParamFlags(name);
    else
      current = Value();
    params_.Add(name, current, flags);
  }
  TUIElement::SetParam(name, value);
}

bool TUITransaction::VerifyParamChange(std::string_view name, const Value& oldValue,
                                       const Value& newValue, IBOMObject* sender) {
  if (!sourceAttached_) return TUIElement::VerifyParamChange(name, oldValue, newValue, sender);
  return source_->VerifyParamChange(name, oldValue, newValue, sender);
}

bool TUITransaction::SourceNeedsAfterChange() {
  return sourceAttached_ && ParamIsTrue(source_.get(), "NeedAfterChangeNotifications");
}

void TUITransaction::ParamChanged(std::string_view name, const Value& oldValue,
                                  const Value& newValue) {
  if (quiet_ > 0) {
    TUIElement::ParamChanged(name, oldValue, newValue);
    return;
  }
  RecordParamChangeOf(this, name, oldValue, newValue);
  TUIElement::ParamChanged(name, oldValue, newValue);
  if (!sourceAttached_) return;
  // Renames of nested shadows are logged by their owner (HandleChange), which knows them.
  if (SameNameNoCase(name, "name") && !AsShadow(GetOwner().get()))
    pending_.push_back(std::make_unique<TNameChangedCommand>(name_, source_.get()));
  if (SourceNeedsAfterChange()) {
    RefPtr<IUICommand> command =
        CreateBOMObject("bomuicommand", "AfterChangeParam").Query<IUICommand>();
    if (!command) return;
    command->AddParam("ParamName", Value(std::string(name)), kParamPersistable);
    command->AddParam("OldValue", oldValue, kParamPersistable);
    command->AddParam("NewValue", newValue, kParamPersistable);
    ExecuteCommand(command.get(), this);
  }
}

void TUITransaction::HandleChange(std::string_view path, IBOMObject* source,
                                  std::string_view senderName, IBOMObject* sender,
                                  const Value& value) {
  if (quiet_ > 0) return;
  const RefPtr<IBOMObject> keepAlive = RefCount() > 0 ? RefPtr<IBOMObject>(this) : nullptr;
  TUIElement::HandleChange(path, source, senderName, sender, value);
  if (!sourceAttached_ || !sender || sender == static_cast<IBOMObject*>(this)) return;
  if (source == sender && SameNameNoCase(path, std::string(senderName) + "/params/name"))
    if (TUITransaction* child = AsShadow(source); child && child->source_)
      pending_.push_back(
          std::make_unique<TNameChangedCommand>(child->GetName(), child->source_.get()));
  if (SourceNeedsAfterChange()) {
    RefPtr<IUICommand> command =
        CreateBOMObject("bomuicommand", "AfterChangeFromChild").Query<IUICommand>();
    if (!command) return;
    command->AddParam("SourceName", Value(std::string(path)), kParamPersistable);
    command->AddParam("SourceObject", Value::Interface(RefPtr<IUnknownLike>(source)),
                      kParamPersistable);
    command->AddParam("ForwarderName", Value(std::string(senderName)), kParamPersistable);
    command->AddParam("ForwarderObject", Value::Interface(RefPtr<IUnknownLike>(sender)),
                      kParamPersistable);
    command->AddParam("OldValue", value, kParamPersistable);
    ExecuteCommand(command.get(), this);
  }
}

void TUITransaction::SessionParamChanged(std::string_view name, const Value& value) {
  // Quiet while this shadow registers itself: it already reads everything through.
  if (committing_ || quiet_ > 0 || !sourceAttached_) return;
  const RefPtr<IBOMObject> keepAlive(this);
  if (name == "DisplayValue") {
    ExecuteNamedCommand(this, this, "uigetdisplayvalue");
    return;
  }
  if (name == "CombinedDisplayValue") {
    ExecuteNamedCommand(this, this, "uigetcombineddisplayvalue");
    return;
  }
  Quiet quiet(*this);
  if (name.empty()) {
    // The whole source changed: every copy takes the source's value, silently.
    for (int i = 0; i < params_.GetCount(); ++i) {
      const std::string param = params_[i].Name;
      Value current;
      if (!SameNameNoCase(param, "name") && source_->FindParam(param, current))
        params_.SetValue(param, current);
    }
    NotifySessions(name, value);
    return;
  }
  if (params_.Exists(name)) {
    // A change in the source overwrites the shadow's edit of that param (its name too: every
    // shadow holds one). It is taken quietly, as no edit of this window, but the views over the
    // shadow are told, or a list row and a tree node keep showing the old value.
    Value current;
    if (source_->FindParam(name, current)) SetParam(name, current);
    NotifySessions(name, value);
    return;
  }
  NotifySessions(name, value);
}

RefPtr<IBOMObject> TUITransaction::CreateDerived(std::string_view prefix) {
  if (!sourceAttached_) return TUIElement::CreateDerived(prefix);
  const RefPtr<IBOMObject> keepAlive(this);
  RefPtr<IBOMObject> derived = source_->CreateDerived(prefix);
  if (!derived) return nullptr;
  ApplyTemplateTo(derived.get());
  const std::string name = std::string(prefix) + name_;
  if (derived->GetName() != name)
    if (auto slave = derived.Query<IBOMObjectSlave>()) slave->SetName(name);
  return derived;
}

// ---------------------------------------------------------------------------- shadows

RefPtr<TUITransaction> TUITransaction::NewShadow(IUIElement* source, std::string_view name) {
  RefPtr<TUITransaction> shadow;
  if (auto made = CreateBOMObject(GetContentItemType()); made)
    shadow = RefPtr<TUITransaction>(AsShadow(made.get()));
  if (!shadow) shadow = TAbstractObject::Create<TUITransaction>();
  shadow->SetName(name);
  shadow->AttachSource(source);
  return shadow;
}

RefPtr<TUITransaction> TUITransaction::AddShadowChild(IUIElement* sourceItem,
                                                      std::string_view name) {
  if (!sourceItem) return nullptr;
  RefPtr<TUITransaction> shadow =
      NewShadow(sourceItem, name.empty() ? sourceItem->GetName() : std::string(name));
  if (!AddContentItem(shadow)) {
    shadow->DetachSource();
    return nullptr;
  }
  return shadow;
}

bool TUITransaction::NeedsContentShadows() {
  if (!sourceAttached_ || !IsContentEmpty() || pendingDelta_ != 0) return false;
  auto list = SourceList();
  return list && list->GetItemCount() > 0;
}

void TUITransaction::LoadContentShadows() {
  if (!NeedsContentShadows()) return;
  Quiet quiet(*this);
  RefPtr<IUIList> list = SourceList();
  const int count = list->GetItemCount();
  for (int i = 0; i < count; ++i)
    if (RefPtr<IUIElement> item = list->GetItem(Value(static_cast<int32_t>(i))))
      AddShadowChild(item.get(), item->GetName());
}

RefPtr<TUITransaction> TUITransaction::ShadowOf(IUIElement* realItem) {
  if (!realItem || IsContentEmpty()) return nullptr;
  RefPtr<IBOMCollection> items = GetContent();
  for (int i = 0; i < items->Count(); ++i) {
    RefPtr<IBOMObject> item = items->GetItemI(i);
    if (TUITransaction* shadow = AsShadow(item.get()); shadow && shadow->source_.get() == realItem)
      return RefPtr<TUITransaction>(shadow);
  }
  return nullptr;
}

bool TUITransaction::IsDeletedName(std::string_view name) const {
  const std::string key = ";" + std::string(name) + ";";
  if (deletedNames_.size() < key.size()) return false;
  for (std::size_t i = 0; i + key.size() <= deletedNames_.size(); ++i)
    if (SameNameNoCase(std::string_view(deletedNames_).substr(i, key.size()), key)) return true;
  return false;
}

RefPtr<IBOMObject> TUITransaction::FindChild(std::string_view name) {
  if (RefPtr<IBOMObject> found = TUIElement::FindChild(name)) return found;
  if (!sourceAttached_ || IsDeletedName(name)) return nullptr;
  // Paths from inside a shadow tree reach the real UI root.
  if (SameNameNoCase(name, "UI")) {
    if (auto node = dynamic_cast<TBOMObject*>(source_.get())) return node->FindChild("UI");
    return source_->FindByPath("UI");
  }
  const RefPtr<IBOMObject> keepAlive(this);
  Quiet quiet(*this);
  if (NeedsContentShadows()) {
    LoadContentShadows();
    if (RefPtr<IBOMObject> found = TUIElement::FindChild(name)) return found;
  }
  if (auto list = SourceList(); list && list->IndexOfItem(name) >= 0)
    if (RefPtr<IUIElement> item = list->GetItem(Value(std::string(name))))
      return AddShadowChild(item.get(), {});
  if (RefPtr<IUIElement> element = source_->FindElement(name)) {
    RefPtr<TUITransaction> shadow = NewShadow(element.get(), name);
    if (!GetChildren()->Add(shadow)) {
      shadow->DetachSource();
      return nullptr;
    }
    if (attached_) shadow->Attach(this);
    return shadow;
  }
  return nullptr;
}

// ------------------------------------------------------------------------------ lists

int TUITransaction::GetItemCount() {
  if (!sourceAttached_) return TUIElement::GetItemCount();
  auto list = SourceList();
  return (list ? list->GetItemCount() : 0) + pendingDelta_;
}

int TUITransaction::IndexOfItem(std::string_view name) {
  LoadContentShadows();
  return TUIElement::IndexOfItem(name);
}

RefPtr<IUIElement> TUITransaction::GetItem(const Value& key) {
  LoadContentShadows();
  return TUIElement::GetItem(key);
}

RefPtr<IUIElement> TUITransaction::AddItem(IUIElement* item) {
  if (!item) return nullptr;
  const RefPtr<IUIElement> keepItem(item);
  if (!sourceAttached_) {
    RecordItemAddedTo(this, item);
    return TUIElement::AddItem(item);
  }
  const RefPtr<IBOMObject> keepAlive(this);
  if (!mirroring_) LoadContentShadows();
  // A list holds one item per name: a refused item is neither logged nor recorded.
  if (TUIElement::IndexOfItem(item->GetName()) >= 0) return nullptr;
  RefPtr<TUITransaction> shadow(AsShadow(item));
  if (!shadow) shadow = NewShadow(item, item->GetName());
  RefPtr<IUIElement> real = shadow->source_;
  EngineLock lock(Engine(), mirroring_);
  if (!mirroring_) {
    if (auto list = SourceList(); list && real)
      pending_.push_back(std::make_unique<TObjectAddedCommand>(real.get(), list.get()));
    ++pendingDelta_;
  }
  RecordItemAddedTo(this, shadow.get());
  return TUIElement::AddItem(shadow.get());
}

void TUITransaction::DeleteItem(IUIElement* item) {
  if (!item) return;
  const RefPtr<IUIElement> keepItem(item);
  if (!sourceAttached_) {
    RecordItemDeletedFrom(this, item);
    TUIElement::DeleteItem(item);
    return;
  }
  const RefPtr<IBOMObject> keepAlive(this);
  if (!mirroring_) LoadContentShadows();
  RefPtr<TUITransaction> shadow(AsShadow(item));
  if (shadow) {
    // Only this list's own item of that name is deleted.
    if (TUIElement::GetItem(Value(shadow->GetName())).get() != static_cast<IUIElement*>(item))
      return;
  } else {
    shadow = ShadowOf(item);
  }
  if (!shadow) return;
  RefPtr<IUIElement> real = shadow->source_;
  EngineLock lock(Engine(), mirroring_);
  if (!mirroring_) {
    if (real && real->IsAttached() && !IsDeletedName(real->GetName()))
      deletedNames_ += real->GetName() + ";";
    if (auto list = SourceList(); list && real)
      pending_.push_back(std::make_unique<TObjectDeletedCommand>(real.get(), list.get()));
    --pendingDelta_;
  }
  RecordItemDeletedFrom(this, shadow.get());
  TUIElement::DeleteItem(shadow.get());
  // Without an engine nothing can bring the item back; with one, its step keeps it and
  // releases it when the step goes.
  if (!Engine()) shadow->DetachSource();
}

void TUITransaction::MoveItem(IUIElement* item, IUIElement* placeItem) {
  if (!item || !placeItem) return;
  const RefPtr<IUIElement> keepItem(item), keepPlace(placeItem);
  if (!sourceAttached_) {
    RecordItemMovedIn(this, item, placeItem);
    TUIElement::MoveItem(item, placeItem);
    return;
  }
  const RefPtr<IBOMObject> keepAlive(this);
  EngineLock lock(Engine(), mirroring_);
  if (!mirroring_)
    if (auto list = SourceList())
      pending_.push_back(std::make_unique<TObjectMovedCommand>(
          RealOf(item).get(), list.get(), RealOf(placeItem).get()));
  RecordItemMovedIn(this, item, placeItem);
  TUIElement::MoveItem(item, placeItem);
}

bool TUITransaction::AreSiblingItems(IUIElement* a, IUIElement* b) {
  auto list = sourceAttached_ ? SourceList() : nullptr;
  if (!list) return TUIElement::AreSiblingItems(a, b);
  return list->AreSiblingItems(RealOf(a).get(), RealOf(b).get());
}

void TUITransaction::AddListListener(IUIListListener* listener) {
  if (!listener) return;
  listListeners_.push_back(listener);
  TUIElement::AddListListener(listener);
}

void TUITransaction::RemoveListListener(IUIListListener* listener) {
  auto it = std::find(listListeners_.begin(), listListeners_.end(), listener);
  if (it != listListeners_.end()) listListeners_.erase(it);
  TUIElement::RemoveListListener(listener);
}

// Changes made in the source by other parts of the program are repeated here, unlogged and
// unrecorded, so that a control showing the shadow sees them.
void TUITransaction::ItemAdded(IUIElement* item) {
  if (committing_ || listListeners_.empty() || !item || !sourceAttached_) return;
  const RefPtr<IBOMObject> keepAlive(this);
  const RefPtr<IUIElement> keepItem(item);
  FlagScope mirroring(mirroring_);
  Quiet quiet(*this);
  if (NeedsContentShadows()) {
    // Nothing was shadowed yet: shadowing the source now takes in the new item too, which is
    // then reported as added (adding it once more would leave the other items unshadowed).
    LoadContentShadows();
    RefPtr<TUITransaction> shadow = ShadowOf(item);
    if (!shadow) return;
    const std::vector<IUIListListener*> listeners = listListeners_;
    for (IUIListListener* listener : listeners) {
      if (std::find(listListeners_.begin(), listListeners_.end(), listener) == listListeners_.end())
        continue;
      RefPtr<IUIListListener> keep(listener);
      listener->ItemAdded(shadow.get());
    }
    return;
  }
  // A deleted item kept for undo may still carry the name; it gives the name up.
  if (RefPtr<TUITransaction> stale(AsShadow(TUIElement::GetItem(Value(item->GetName())).get()));
      stale && stale->source_ && !stale->source_->IsAttached()) {
    auto list = SourceList();
    EngineLock lock(Engine(), true);
    stale->SetName(MakeUniqueItemName(list ? list->GetNewItemBaseName() : GetNewItemBaseName(),
                                      1, ' ', true));
  }
  AddItem(item);
}

void TUITransaction::ItemDeleted(IUIElement* item) {
  if (committing_ || listListeners_.empty() || !item || !sourceAttached_) return;
  const RefPtr<IBOMObject> keepAlive(this);
  FlagScope mirroring(mirroring_);
  Quiet quiet(*this);
  DeleteItem(item);
}

void TUITransaction::ItemMoved(IUIElement* item, IUIElement* placeItem) {
  if (committing_ || listListeners_.empty() || !sourceAttached_) return;
  const RefPtr<IBOMObject> keepAlive(this);
  FlagScope mirroring(mirroring_);
  Quiet quiet(*this);
  RefPtr<TUITransaction> shadow = ShadowOf(item), place = ShadowOf(placeItem);
  if (shadow && place) MoveItem(shadow.get(), place.get());
}

// --------------------------------------------------------------------------- commands

void TUITransaction::UpdateCommand(IUICommand* command, IUIElement* sender) {
  if (!sourceAttached_) return TUIElement::UpdateCommand(command, sender);
  const RefPtr<IUIElement> source = source_;
  source->UpdateCommand(command, sender);
}

void TUITransaction::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  if (command && sender && command->GetName() == "Reopen") {
    Reopen();
    command->SetHandled(-1);
    return;
  }
  if (!sourceAttached_) return TUIElement::ExecuteCommand(command, sender);
  const RefPtr<IBOMObject> keepAlive(this);
  const RefPtr<IUIElement> source = source_;
  source->ExecuteCommand(command, sender);
}

bool TUITransaction::CanMultiSelectWith(IBOMObject* other) {
  auto controller = sourceAttached_ ? source_.Query<IUIMultiSelectController>() : nullptr;
  if (!controller) return TUIElement::CanMultiSelectWith(other);
  RefPtr<IBOMObject> real(other);
  if (TUITransaction* shadow = AsShadow(other)) real = shadow->GetSource();
  return controller->CanMultiSelectWith(real.get());
}

std::wstring TUITransaction::GetMultiSelectionName() {
  auto controller = sourceAttached_ ? source_.Query<IUIMultiSelectController>() : nullptr;
  return controller ? controller->GetMultiSelectionName() : TUIElement::GetMultiSelectionName();
}

void TUITransaction::Reopen() {
  RefPtr<IUIElement> source = source_;
  if (!source) return;
  const RefPtr<IBOMObject> keepAlive(this);
  DetachSource();
  {
    Quiet quiet(*this);
    for (bool content : {true, false}) {
      if (content ? IsContentEmpty() : IsChildrenEmpty()) continue;
      RefPtr<IBOMCollection> items = content ? GetContent() : GetChildren();
      for (int i = items->Count() - 1; i >= 0; --i) {
        RefPtr<IBOMObject> item = items->GetItemI(i);
        if (!AsShadow(item.get())) continue;
        if (auto slave = item.Query<IBOMObjectSlave>(); slave && slave->IsAttached())
          slave->Detach();
        items->Delete(Value(static_cast<int32_t>(i)));
      }
    }
  }
  AttachSource(source.get());
}

// ----------------------------------------------------------------------------- commit

void TUITransaction::Commit() {
  if (!sourceAttached_ || !modified_) return;
  const RefPtr<IBOMObject> keepAlive(this);
  const RefPtr<IUIElement> source = source_;
  bool afterChangeOff = false;
  bool combining = false;
  {
    FlagScope committing(committing_);
    afterChangeOff = ParamIsTrue(source.get(), "NeedAfterChangeNotifications");
    if (afterChangeOff) source->SetParam("NeedAfterChangeNotifications", Value(false));
    combining = HasParam("CombinedDisplayValue");
    if (combining) {
      ExecuteNamedCommand(source.get(), source.get(), "uisuspendcombining");
      ExecuteNamedCommand(this, this, "uisuspendcombining");
    }

    // List changes and renames of this level, in the order they were made.
    std::vector<std::unique_ptr<TTransactionCommand>> log = std::move(pending_);
    pending_.clear();
    pendingDelta_ = 0;
    for (const auto& command : log) command->Execute();

    // Then this level's params; afterwards the shadow reads through to the source again.
    std::vector<TBOMParam> copies;
    for (int i = 0; i < params_.GetCount(); ++i)
      if ((params_[i].Flags & kParamNotInherited) == 0) copies.push_back(params_[i]);
    for (const TBOMParam& param : copies) {
      if (source->HasParam(param.Name))
        source->SetParam(param.Name, param.Value);
      else
        source->AddParam(param.Name, param.Value, param.Flags);
    }
    for (int i = params_.GetCount() - 1; i >= 0; --i)
      if (i < params_.GetCount() && (params_[i].Flags & kParamNotInherited) == 0)
        params_.Delete(Value(static_cast<int32_t>(i)));
    if (!params_.Exists("name")) params_.Add("name", Value(name_), kParamBuiltIn);
  }

  // Then each level below, each by its own modified mark.
  for (bool content : {false, true}) {
    if (content ? IsContentEmpty() : IsChildrenEmpty()) continue;
    RefPtr<IBOMCollection> items = content ? GetContent() : GetChildren();
    for (int i = 0; i < items->Count(); ++i)
      if (auto shadow = items->QueryItem<IUITransaction>(i)) shadow->Commit();
  }

  if (combining) {
    ExecuteNamedCommand(this, this, "uiresumecombining");
    ExecuteNamedCommand(source.get(), source.get(), "uiresumecombining");
  }
  if (afterChangeOff) source->SetParam("NeedAfterChangeNotifications", Value(true));
  ClearModified();
}

void RegisterTransactionClasses() {
  RegisterObjectClass(ClassRef<TUITransaction>, "bomuitransaction");
}

}  // namespace cadrelle
