#include "ui/core/proxy/content_accessor.h"

#include "foundation/objectmodel/object_names.h"
#include "ui/core/element/element_scopes.h"
#include "ui/core/element/param_access.h"
#include "ui/core/element/token_filter.h"

namespace cadrelle {

namespace {

TUIAdvancedContentAccessor* AsAccessor(IUnknownLike* object) {
  return dynamic_cast<TUIAdvancedContentAccessor*>(object);
}

// The params a wrapper takes over from the accessor that makes it, so that the filter holds
// at every depth.
constexpr std::string_view kFilterParams[] = {"FilteringMode", "ParamName", "ValueToCheck",
                                              "EmptyStringMatches", "CaseSensitive"};

}  // namespace

RefPtr<IUIElement> SourceBehind(IUIElement* element) {
  if (TUIAdvancedContentAccessor* accessor = AsAccessor(element); accessor && accessor->GetSource())
    return accessor->GetSource();
  return RefPtr<IUIElement>(element);
}

// The accessor's own change notifications are off: nothing is told to its sessions or passed
// up the tree, and the source's greeting on registration is not taken for a change.
class TUIAdvancedContentAccessor::Quiet : public QuietScope {
 public:
  explicit Quiet(TUIAdvancedContentAccessor& accessor)
      : QuietScope(accessor.quiet_, accessor.sessionsActive_) {}
};

// ------------------------------------------------------------------------ life cycle

void TUIAdvancedContentAccessor::Initialize() {
  TUIElement::Initialize();
  typeName_ = "bomuiadvancedcontentaccessor";
  elementTag_ = "uiadvancedaccessor";
  contentItemType_ = "bomuiadvancedcontentaccessor";
  contentItemTag_ = "uiadvancedaccessor";
  // Never saved, and its changes mark no model object modified.
  persistable_ = false;
  params_.Add("FilteringMode", Value(std::string("reject")), 0);
  params_.Add("ParamName", Value(std::string(kUndefinedName)), 0);
  params_.Add("ValueToCheck", Value(), 0);
}

TUIAdvancedContentAccessor::~TUIAdvancedContentAccessor() {
  if (hasSource_) DetachSource();
}

void TUIAdvancedContentAccessor::AttachSource(IUIElement* source) {
  if (!source || source == static_cast<IUIElement*>(this)) return;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  if (hasSource_) DetachSource();
  source_ = RefPtr<IUIElement>(source);
  hasSource_ = true;
  if (HasSessions()) ListenToSource(true, true);
  if (HasListListeners()) ListenToSource(false, true);
}

void TUIAdvancedContentAccessor::DetachSource() {
  if (!hasSource_) return;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  {
    Quiet quiet(*this);
    for (bool content : {true, false}) {
      if (content ? IsContentEmpty() : IsChildrenEmpty()) continue;
      RefPtr<IBOMCollection> items = content ? GetContent() : GetChildren();
      for (int i = items->Count() - 1; i >= 0; --i) {
        if (i >= items->Count()) continue;
        RefPtr<IBOMObject> item = items->GetItemI(i);
        TUIAdvancedContentAccessor* wrapper = AsAccessor(item.get());
        if (!wrapper) continue;
        wrapper->DetachSource();
        if (wrapper->IsAttached()) wrapper->Detach();
        items->Delete(Value(static_cast<int32_t>(i)));
      }
    }
  }
  ListenToSource(false, false);
  ListenToSource(true, false);
  source_.reset();
  hasSource_ = false;
}

void TUIAdvancedContentAccessor::ListenToSource(bool sessions, bool on) {
  bool& flag = sessions ? listening_ : listListening_;
  if (flag == on || (on && !hasSource_)) return;
  flag = on;
  const RefPtr<IUIElement> source = source_;
  Quiet quiet(*this);
  if (sessions) {
    if (on)
      source->AddSession(this);
    else
      source->RemoveSession(this);
  } else if (RefPtr<IUIList> list = SourceList()) {
    if (on)
      list->AddListListener(this);
    else
      list->RemoveListListener(this);
  }
}

void TUIAdvancedContentAccessor::ReleaseIfUnheard() {
  if (HasSessions() || HasListListeners() || !hasSource_) return;
  RefPtr<IBOMObjectOwner> owner = GetOwner();
  RefPtr<IBOMObjectOwner> sourceOwner;
  if (auto slave = source_.Query<IBOMObjectSlave>()) sourceOwner = slave->GetOwner();
  if (owner && sourceOwner && owner != sourceOwner) return;
  if (IsAttached()) Detach();
  DetachSource();
}

// ---------------------------------------------------------------------------- filters

bool TUIAdvancedContentAccessor::FilterAccepts(IUIElement* item) {
  if (!item) return false;
  const std::string tested = ParamText(this, "ParamName", kUndefinedName);
  return PassesTokenFilter(ParamWide(this, "FilteringMode", L"reject"),
                           ParamWide(this, "ValueToCheck", L""), ParamWide(item, tested, L""));
}

// ---------------------------------------------------------------------------- params

std::string TUIAdvancedContentAccessor::GetTypeName() {
  return hasSource_ ? source_->GetTypeName() : TUIElement::GetTypeName();
}

uint8_t TUIAdvancedContentAccessor::GetParamFlags(std::string_view name) {
  if (IsOwnParam(name) || !hasSource_) return TUIElement::GetParamFlags(name);
  return source_->GetParamFlags(name);
}

bool TUIAdvancedContentAccessor::HasParam(std::string_view name) {
  return IsOwnParam(name) || (hasSource_ && source_->HasParam(name));
}

bool TUIAdvancedContentAccessor::FindParam(std::string_view name, Value& value) {
  if (IsOwnParam(name) || !hasSource_) return TUIElement::FindParam(name, value);
  return source_->FindParam(name, value);
}

Value TUIAdvancedContentAccessor::GetParamDef(std::string_view name, const Value& defaultValue) {
  Value value;
  return FindParam(name, value) ? value : defaultValue;
}

bool TUIAdvancedContentAccessor::IsParamPersistable(std::string_view name) {
  if (IsOwnParam(name) || !hasSource_) return TUIElement::IsParamPersistable(name);
  return source_->IsParamPersistable(name);
}

void TUIAdvancedContentAccessor::SetParam(std::string_view name, const Value& value) {
  if (!hasSource_) {
    TUIElement::SetParam(name, value);
    return;
  }
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  const RefPtr<IUIElement> source = source_;
  FlagScope ownChange(ownChange_);
  source->SetParam(name, value);
}

bool TUIAdvancedContentAccessor::VerifyParamChange(std::string_view name, const Value& oldValue,
                                                   const Value& newValue, IBOMObject* sender) {
  if (!hasSource_) return TUIElement::VerifyParamChange(name, oldValue, newValue, sender);
  return source_->VerifyParamChange(name, oldValue, newValue, sender);
}

RefPtr<IBOMObject> TUIAdvancedContentAccessor::CreateDerived(std::string_view prefix) {
  if (!hasSource_) return TUIElement::CreateDerived(prefix);
  const RefPtr<IUIElement> source = source_;
  return source->CreateDerived(prefix);
}

void TUIAdvancedContentAccessor::HandleChange(std::string_view path, IBOMObject* source,
                                              std::string_view senderName, IBOMObject* sender,
                                              const Value& value) {
  if (quiet_ > 0) return;
  TUIElement::HandleChange(path, source, senderName, sender, value);
}

// -------------------------------------------------------------------- filtered content

RefPtr<TUIAdvancedContentAccessor> TUIAdvancedContentAccessor::NewWrapper(IUIElement* item) {
  RefPtr<TUIAdvancedContentAccessor> wrapper;
  if (RefPtr<IBOMObject> made = CreateBOMObject(contentItemType_))
    wrapper = RefPtr<TUIAdvancedContentAccessor>(AsAccessor(made.get()));
  if (!wrapper) wrapper = TAbstractObject::Create<TUIAdvancedContentAccessor>();
  wrapper->SetName(item->GetName());
  for (std::string_view name : kFilterParams) {
    Value value;
    if (TUIElement::FindParam(name, value)) wrapper->AddParam(name, value, 0);
  }
  PrepareWrapper(*wrapper);
  wrapper->AttachSource(item);
  return wrapper;
}

RefPtr<IUIElement> TUIAdvancedContentAccessor::WrapAndAppend(IUIElement* item) {
  if (!item || !FilterAccepts(item)) return nullptr;
  RefPtr<TUIAdvancedContentAccessor> wrapper = NewWrapper(item);
  Quiet quiet(*this);
  if (!AddContentItem(wrapper)) {
    wrapper->DetachSource();
    return nullptr;
  }
  return wrapper;
}

bool TUIAdvancedContentAccessor::NeedsBuilding() {
  if (!hasSource_ || !IsContentEmpty()) return false;
  RefPtr<IUIList> list = SourceList();
  return list && list->GetItemCount() > 0;
}

void TUIAdvancedContentAccessor::Build() {
  if (!NeedsBuilding()) return;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  RefPtr<IUIList> list = SourceList();
  const int count = list->GetItemCount();
  for (int i = 0; i < count; ++i)
    if (RefPtr<IUIElement> item = list->GetItem(Value(static_cast<int32_t>(i))))
      WrapAndAppend(item.get());
}

RefPtr<TUIAdvancedContentAccessor> TUIAdvancedContentAccessor::WrapperOf(IUIElement* item) {
  if (!item || IsContentEmpty()) return nullptr;
  RefPtr<IBOMCollection> items = GetContent();
  for (int i = 0; i < items->Count(); ++i) {
    RefPtr<IBOMObject> own = items->GetItemI(i);
    TUIAdvancedContentAccessor* wrapper = AsAccessor(own.get());
    if (!wrapper) continue;
    if (static_cast<IUIElement*>(wrapper) == item || wrapper->source_.get() == item)
      return RefPtr<TUIAdvancedContentAccessor>(wrapper);
  }
  return nullptr;
}

int TUIAdvancedContentAccessor::GetItemCount() {
  if (!hasSource_) return TUIElement::GetItemCount();
  RefPtr<IUIList> list = SourceList();
  if (!list) return 0;
  // Counted afresh: a changed param can let an item in or keep it out.
  int passing = 0;
  const int count = list->GetItemCount();
  for (int i = 0; i < count; ++i)
    if (FilterAccepts(list->GetItem(Value(static_cast<int32_t>(i))).get())) ++passing;
  return passing;
}

int TUIAdvancedContentAccessor::IndexOfItem(std::string_view name) {
  Build();
  return TUIElement::IndexOfItem(name);
}

RefPtr<IUIElement> TUIAdvancedContentAccessor::GetItem(const Value& key) {
  if (!hasSource_) return TUIElement::GetItem(key);
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  Build();
  if (RefPtr<IUIElement> own = TUIElement::GetItem(key)) return own;
  RefPtr<IUIList> list = SourceList();
  RefPtr<IUIElement> item = list ? list->GetItem(key) : nullptr;
  return item ? WrapAndAppend(item.get()) : nullptr;
}

RefPtr<IBOMObject> TUIAdvancedContentAccessor::FindChild(std::string_view name) {
  if (RefPtr<IBOMObject> found = TUIElement::FindChild(name)) return found;
  if (!hasSource_) return nullptr;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  if (NeedsBuilding()) {
    Build();
    if (RefPtr<IBOMObject> found = TUIElement::FindChild(name)) return found;
  }
  if (RefPtr<IUIList> list = SourceList(); list && list->IndexOfItem(name) >= 0) {
    RefPtr<IUIElement> item = list->GetItem(Value(std::string(name)));
    return item ? WrapAndAppend(item.get()) : nullptr;
  }
  RefPtr<IUIElement> element = source_->FindByPath(name).Query<IUIElement>();
  if (!element) return nullptr;
  RefPtr<TUIAdvancedContentAccessor> wrapper = NewWrapper(element.get());
  {
    Quiet quiet(*this);
    if (!GetChildren()->Add(wrapper)) {
      wrapper->DetachSource();
      return nullptr;
    }
    if (attached_) wrapper->Attach(this);
  }
  return wrapper;
}

// ------------------------------------------------------------------------- list edits

RefPtr<IUIElement> TUIAdvancedContentAccessor::AddItem(IUIElement* item) {
  if (!item) return nullptr;
  if (!hasSource_) return TUIElement::AddItem(item);
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  RefPtr<IUIElement> real(item);
  if (!reflecting_) {
    Build();
    RefPtr<IUIList> list = SourceList();
    if (!list) return nullptr;
    FlagScope ownChange(ownChange_);
    real = list->AddItem(SourceBehind(item).get());
    if (!real) return nullptr;  // the source refused it
  }
  if (!FilterAccepts(real.get())) return real;
  if (RefPtr<TUIAdvancedContentAccessor> known = WrapperOf(real.get())) return known;
  RefPtr<TUIAdvancedContentAccessor> wrapper = NewWrapper(real.get());
  RefPtr<IUIElement> added = TUIElement::AddItem(wrapper.get());
  if (!added) wrapper->DetachSource();
  return added;
}

void TUIAdvancedContentAccessor::DeleteItem(IUIElement* item) {
  if (!item) return;
  if (!hasSource_) return TUIElement::DeleteItem(item);
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  const RefPtr<IUIElement> keepItem(item);
  RefPtr<TUIAdvancedContentAccessor> wrapper = WrapperOf(item);
  if (!reflecting_) {
    // The source item: the one the wrapper stands for, or the item itself when it is none of
    // this accessor's wrappers.
    RefPtr<IUIElement> real = wrapper ? wrapper->source_ : (AsAccessor(item) ? nullptr : keepItem);
    if (RefPtr<IUIList> list = SourceList(); list && real) {
      FlagScope ownChange(ownChange_);
      list->DeleteItem(real.get());
    }
  }
  if (!wrapper) return;
  TUIElement::DeleteItem(wrapper.get());
  wrapper->DetachSource();
}

void TUIAdvancedContentAccessor::MoveItem(IUIElement* item, IUIElement* placeItem) {
  if (!item || !placeItem) return;
  if (!hasSource_) return TUIElement::MoveItem(item, placeItem);
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  const RefPtr<IUIElement> keepItem(item), keepPlace(placeItem);
  RefPtr<TUIAdvancedContentAccessor> wrapper = WrapperOf(item), place = WrapperOf(placeItem);
  if (wrapper && place) TUIElement::MoveItem(wrapper.get(), place.get());
  if (reflecting_) return;
  if (RefPtr<IUIList> list = SourceList()) {
    FlagScope ownChange(ownChange_);
    list->MoveItem(SourceBehind(item).get(), SourceBehind(placeItem).get());
  }
}

bool TUIAdvancedContentAccessor::AreSiblingItems(IUIElement* a, IUIElement* b) {
  if (!FilterAccepts(a) || !FilterAccepts(b)) return false;
  RefPtr<IUIList> list = hasSource_ ? SourceList() : nullptr;
  if (!list) return TUIElement::AreSiblingItems(a, b);
  return list->AreSiblingItems(SourceBehind(a).get(), SourceBehind(b).get());
}

// ------------------------------------------------------------------------ listening

void TUIAdvancedContentAccessor::AddSession(IUIElementSession* session) {
  if (!session) return;
  if (!HasSessions()) ListenToSource(true, true);
  TUIElement::AddSession(session);
}

void TUIAdvancedContentAccessor::RemoveSession(IUIElementSession* session) {
  // A self-release below must not end the accessor while this call still runs in it.
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  TUIElement::RemoveSession(session);
  if (HasSessions()) return;
  ListenToSource(true, false);
  ReleaseIfUnheard();
}

void TUIAdvancedContentAccessor::AddListListener(IUIListListener* listener) {
  if (!listener) return;
  if (!HasListListeners()) ListenToSource(false, true);
  TUIElement::AddListListener(listener);
}

void TUIAdvancedContentAccessor::RemoveListListener(IUIListListener* listener) {
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  TUIElement::RemoveListListener(listener);
  if (HasListListeners()) return;
  ListenToSource(false, false);
  ReleaseIfUnheard();
}

void TUIAdvancedContentAccessor::SessionParamChanged(std::string_view name, const Value& value) {
  if (quiet_ > 0 || !hasSource_) return;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  if (SameNameNoCase(name, "name"))
    TakeNewName(source_->GetName());
  else if (IsOwnParam(name))
    params_.SetValue(name, source_->GetParamDef(name, Value()));
  NotifySessions(name, value);
}

// A wrapper is named like its item, and its accessor finds it by that name.
void TUIAdvancedContentAccessor::TakeNewName(const std::string& name) {
  if (name.empty() || name == name_) return;
  if (auto owner = GetOwner(); owner && AsAccessor(owner.get()))
    if (!owner->RenameChild(this, name)) return;
  name_ = name;
  params_.SetValue("name", Value(name));
}

void TUIAdvancedContentAccessor::ItemAdded(IUIElement* item) {
  if (ownChange_ || !item) return;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  FlagScope reflecting(reflecting_);
  AddItem(item);
}

void TUIAdvancedContentAccessor::ItemDeleted(IUIElement* item) {
  if (ownChange_ || !item) return;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  FlagScope reflecting(reflecting_);
  DeleteItem(item);
}

void TUIAdvancedContentAccessor::ItemMoved(IUIElement* item, IUIElement* placeItem) {
  if (ownChange_ || !item || !placeItem) return;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  FlagScope reflecting(reflecting_);
  if (AreSiblingItems(item, placeItem)) MoveItem(item, placeItem);
}

// --------------------------------------------------------------------------- commands

void TUIAdvancedContentAccessor::UpdateCommand(IUICommand* command, IUIElement* sender) {
  if (!hasSource_) return TUIElement::UpdateCommand(command, sender);
  const RefPtr<IUIElement> source = source_;
  source->UpdateCommand(command, sender);
}

void TUIAdvancedContentAccessor::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  if (!hasSource_) return TUIElement::ExecuteCommand(command, sender);
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  const RefPtr<IUIElement> source = source_;
  source->ExecuteCommand(command, sender);
}

bool TUIAdvancedContentAccessor::CanMultiSelectWith(IBOMObject* other) {
  auto controller = hasSource_ ? source_.Query<IUIMultiSelectController>() : nullptr;
  if (!controller) return TUIElement::CanMultiSelectWith(other);
  // Rows of a filtered list hold wrappers; the source compares itself with what they wrap.
  RefPtr<IBOMObject> real(other);
  if (TUIAdvancedContentAccessor* wrapper = AsAccessor(other); wrapper && wrapper->source_)
    real = wrapper->source_;
  return controller->CanMultiSelectWith(real.get());
}

std::wstring TUIAdvancedContentAccessor::GetMultiSelectionName() {
  auto controller = hasSource_ ? source_.Query<IUIMultiSelectController>() : nullptr;
  return controller ? controller->GetMultiSelectionName() : TUIElement::GetMultiSelectionName();
}

}  // namespace cadrelle
