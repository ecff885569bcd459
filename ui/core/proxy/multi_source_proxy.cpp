#include "ui/core/proxy/multi_source_proxy.h"

#include <windows.h>

#include <algorithm>
#include <unordered_set>

#include "foundation/objectmodel/object_names.h"
#include "support/text/encoding.h"
#include "ui/core/element/element_scopes.h"
#include "ui/core/element/param_access.h"
#include "ui/core/undo/undo_interfaces.h"

namespace cadrelle {

namespace {

// The own params whose change a source reports is the proxy's own business: it computes them
// from all sources itself.
bool IsDisplayValueName(std::string_view name) {
  return name == "DisplayValue" || name == "CombinedDisplayValue";
}

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = FoldAsciiCase(c);
  return folded;
}

bool SameTextNoCase(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

// A change spread into the sources: the proxy does not hear its echo back, and the undo engine
// of the proxy's tree takes the whole spread as one step.
class TUIMultiSourceProxy::Update {
 public:
  explicit Update(TUIMultiSourceProxy& proxy)
      : proxy_(proxy), was_(proxy.updating_),
        engine_(proxy.GetUndoRedoEngine().Query<IUIBaseUndoRedo>()) {
    proxy_.updating_ = true;
    if (engine_) engine_->BeginGroup();
  }
  ~Update() {
    if (engine_) engine_->EndGroup();
    proxy_.updating_ = was_;
  }
  Update(const Update&) = delete;
  Update& operator=(const Update&) = delete;

 private:
  TUIMultiSourceProxy& proxy_;
  bool was_;
  RefPtr<IUIBaseUndoRedo> engine_;
};

// ------------------------------------------------------------------------ life cycle

void TUIMultiSourceProxy::Initialize() {
  TUIElement::Initialize();
  typeName_ = "bomuimultisourceproxy";
  elementTag_ = "uitransaction";
  contentItemType_ = "bomuimultisourceproxy";
  contentItemTag_ = "uitransaction";
  persistable_ = false;
  // Its presence tells controls that they show a multi-selection; the value means nothing.
  params_.Add("MultiSource", Value(), 0);
}

TUIMultiSourceProxy::~TUIMultiSourceProxy() {
  if (hasSources_) ClearSources();
}

bool TUIMultiSourceProxy::SetSources(const std::vector<RefPtr<IUIElement>>& sources) {
  if (sources.empty() ||
      std::any_of(sources.begin(), sources.end(), [](const RefPtr<IUIElement>& s) { return !s; }))
    return false;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  if (hasSources_) {
    // Another selection: nothing of the former one's sub-elements is valid any more.
    ClearSources();
    ReleaseSubProxies();
  }
  sources_ = sources;
  hasSources_ = true;
  for (std::string_view name : {"DisplayValue", "CombinedDisplayValue"})
    if (!IsOwnParam(name) && std::all_of(sources_.begin(), sources_.end(),
                                         [&](const auto& s) { return s->HasParam(name); }))
      params_.Add(name, Value(std::wstring()), 0);
  if (HasSessions()) RegisterAsSession(true);
  if (HasListListeners()) RegisterAsListListener(true);
  return true;
}

void TUIMultiSourceProxy::ClearSources() {
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  for (bool content : {true, false}) {
    if (content ? IsContentEmpty() : IsChildrenEmpty()) continue;
    RefPtr<IBOMCollection> items = content ? GetContent() : GetChildren();
    for (int i = 0; i < items->Count(); ++i)
      if (auto sub = items->QueryItem<IUIMultiSourceProxy>(i)) sub->ClearSources();
  }
  RegisterAsListListener(false);
  RegisterAsSession(false);
  sources_.clear();
  hasSources_ = false;
}

void TUIMultiSourceProxy::ReleaseSubProxies() {
  DepthScope quiet(quiet_);
  for (bool content : {true, false}) {
    if (content ? IsContentEmpty() : IsChildrenEmpty()) continue;
    RefPtr<IBOMCollection> items = content ? GetContent() : GetChildren();
    for (int i = items->Count() - 1; i >= 0; --i) {
      if (i >= items->Count() || !items->QueryItem<IUIMultiSourceProxy>(i)) continue;
      RefPtr<IBOMObject> item = items->GetItemI(i);
      if (auto slave = item.Query<IBOMObjectSlave>(); slave && slave->IsAttached())
        slave->Detach();
      items->Delete(Value(static_cast<int32_t>(i)));
    }
  }
}

void TUIMultiSourceProxy::RegisterAsSession(bool on) {
  if (on == sessionRegistered_ || (on && !hasSources_)) return;
  sessionRegistered_ = on;
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  for (const auto& source : sources) {
    if (on)
      source->AddSession(this);
    else
      source->RemoveSession(this);
  }
}

void TUIMultiSourceProxy::RegisterAsListListener(bool on) {
  if (on == listRegistered_ || (on && !hasSources_)) return;
  listRegistered_ = on;
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  for (const auto& source : sources)
    if (auto list = source.Query<IUIList>()) {
      if (on)
        list->AddListListener(this);
      else
        list->RemoveListListener(this);
    }
}

// ---------------------------------------------------------------------------- params

std::string TUIMultiSourceProxy::GetTypeName() {
  return hasSources_ ? sources_.front()->GetTypeName() : TUIElement::GetTypeName();
}

bool TUIMultiSourceProxy::HasParam(std::string_view name) {
  if (IsOwnParam(name)) return true;
  return hasSources_ && std::all_of(sources_.begin(), sources_.end(),
                                    [&](const auto& s) { return s->HasParam(name); });
}

bool TUIMultiSourceProxy::FindParam(std::string_view name, Value& value) {
  if (IsOwnParam(name) || !hasSources_) return TUIElement::FindParam(name, value);
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  Value first;
  if (!sources.front()->FindParam(name, first)) {
    value = Value();
    return false;
  }
  for (std::size_t i = 1; i < sources.size(); ++i) {
    Value next;
    if (!sources[i]->FindParam(name, next)) {
      value = Value();
      return false;
    }
    if (ValuesDiffer(first, next)) {
      value = Value();  // the selected elements disagree
      return true;
    }
  }
  value = first;
  return true;
}

Value TUIMultiSourceProxy::GetParamDef(std::string_view name, const Value& defaultValue) {
  Value value;
  return FindParam(name, value) ? value : defaultValue;
}

void TUIMultiSourceProxy::SetParam(std::string_view name, const Value& value) {
  if (IsOwnParam(name) || !hasSources_) {
    TUIElement::SetParam(name, value);
    return;
  }
  if (updating_) return;
  Value old;
  FindParam(name, old);
  if (!ValuesDiffer(old, value)) return;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  Update update(*this);
  RunOnOwnerIfCombining("uisuspendcombining");
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  for (const auto& source : sources) source->SetParam(name, value);
  NotifySessions(name, old);
  if (name.find("DisplayValue") == std::string_view::npos && IsOwnParam("DisplayValue")) {
    Value before;
    TUIElement::FindParam("DisplayValue", before);
    params_.SetValue("DisplayValue", GetDisplayValue(this));
    NotifySessions("DisplayValue", before);
  }
  RunOnOwnerIfCombining("uiresumecombining");
  RunOnOwnerIfCombining("uigetcombineddisplayvalue");
}

bool TUIMultiSourceProxy::VerifyParamChange(std::string_view name, const Value& oldValue,
                                            const Value& newValue, IBOMObject* sender) {
  // The proxy's own params (its name above all) are nobody else's to veto.
  if (IsOwnParam(name) || !hasSources_)
    return TUIElement::VerifyParamChange(name, oldValue, newValue, sender);
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  return std::all_of(sources.begin(), sources.end(), [&](const auto& s) {
    return s->VerifyParamChange(name, oldValue, newValue, sender);
  });
}

bool TUIMultiSourceProxy::RequestRename(std::string_view newName) {
  // Attached under the list without being one of its items, a selection's proxy would never
  // be renamed by its owner's rule.
  if (TUIElement::RequestRename(newName)) return true;
  return !dynamic_cast<IUIMultiSourceProxy*>(GetOwner().get());
}

void TUIMultiSourceProxy::HandleChange(std::string_view path, IBOMObject* source,
                                       std::string_view senderName, IBOMObject* sender,
                                       const Value& value) {
  if (quiet_ > 0) return;
  TUIElement::HandleChange(path, source, senderName, sender, value);
}

void TUIMultiSourceProxy::RunOnOwnerIfCombining(std::string_view commandName) {
  RefPtr<IUIElement> owner = GetOwner().Query<IUIElement>();
  if (owner && owner->HasParam("CombinedDisplayValue"))
    ExecuteNamedCommand(owner.get(), owner.get(), commandName);
}

Value TUIMultiSourceProxy::GetDisplayValue(IUIElement*) {
  const Value none{std::wstring()};
  if (!hasSources_) return none;
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  Value first;
  if (!sources.front()->FindParam("DisplayValue", first)) return none;
  for (std::size_t i = 1; i < sources.size(); ++i) {
    Value next;
    if (!sources[i]->FindParam("DisplayValue", next) || ValuesDiffer(first, next)) return none;
  }
  return first;
}

std::wstring TUIMultiSourceProxy::GetControlContext(std::string_view controlName) {
  const std::wstring undefined = AnsiToWide(kUndefinedName);
  if (!hasSources_) return undefined;
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  const std::wstring first = sources.front()->GetControlContext(controlName);
  if (first == undefined) return first;
  for (std::size_t i = 1; i < sources.size(); ++i)
    if (!SameTextNoCase(first, sources[i]->GetControlContext(controlName))) return undefined;
  return first;
}

// ---------------------------------------------------------------------- sub-elements

std::vector<RefPtr<IUIElement>> TUIMultiSourceProxy::ItemsNamed(std::string_view name) {
  std::vector<RefPtr<IUIElement>> items;
  if (!hasSources_ || name.empty()) return items;
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  for (const auto& source : sources) {
    auto list = source.Query<IUIList>();
    RefPtr<IUIElement> item =
        list && list->IndexOfItem(name) >= 0 ? list->GetItem(Value(std::string(name))) : nullptr;
    if (!item) return {};
    items.push_back(std::move(item));
  }
  return items;
}

RefPtr<TUIMultiSourceProxy> TUIMultiSourceProxy::NewSubProxy(
    const std::vector<RefPtr<IUIElement>>& sources, std::string_view name) {
  RefPtr<TUIMultiSourceProxy> sub;
  if (RefPtr<IBOMObject> made = CreateBOMObject(contentItemType_))
    sub = RefPtr<TUIMultiSourceProxy>(dynamic_cast<TUIMultiSourceProxy*>(made.get()));
  if (!sub) sub = TAbstractObject::Create<TUIMultiSourceProxy>();
  sub->SetName(name.empty() ? sources.front()->GetName() : std::string(name));
  sub->SetSources(sources);
  return sub;
}

RefPtr<TUIMultiSourceProxy> TUIMultiSourceProxy::AddContentProxy(std::string_view name) {
  const std::vector<RefPtr<IUIElement>> items = ItemsNamed(name);
  if (items.empty()) return nullptr;
  RefPtr<TUIMultiSourceProxy> sub = NewSubProxy(items, name);
  DepthScope quiet(quiet_);
  if (!AddContentItem(sub)) {
    sub->ClearSources();
    return nullptr;
  }
  return sub;
}

bool TUIMultiSourceProxy::NeedsCommonContent() {
  if (!hasSources_ || !IsContentEmpty()) return false;
  return std::all_of(sources_.begin(), sources_.end(), [](const RefPtr<IUIElement>& s) {
    auto list = s.Query<IUIList>();
    return list && list->GetItemCount() > 0;
  });
}

void TUIMultiSourceProxy::BuildCommonContent() {
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  // Names in the order they are first met; a sub-proxy for each that every source holds.
  std::vector<std::string> names;
  std::unordered_set<std::string> met;
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  for (const auto& source : sources) {
    auto list = source.Query<IUIList>();
    if (!list) return;
    const int count = list->GetItemCount();
    for (int i = 0; i < count; ++i)
      if (RefPtr<IUIElement> item = list->GetItem(Value(static_cast<int32_t>(i))))
        if (met.insert(FoldedName(item->GetName())).second) names.push_back(item->GetName());
  }
  for (const std::string& name : names) AddContentProxy(name);
}

RefPtr<IBOMObject> TUIMultiSourceProxy::FindChild(std::string_view name) {
  if (RefPtr<IBOMObject> found = TUIElement::FindChild(name)) return found;
  if (!hasSources_) return nullptr;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  if (NeedsCommonContent()) {
    BuildCommonContent();
    if (RefPtr<IBOMObject> found = TUIElement::FindChild(name)) return found;
  }
  if (RefPtr<TUIMultiSourceProxy> item = AddContentProxy(name)) return item;

  // A child every source has. Sources that make their children on demand (edit shadows)
  // are asked as a path lookup asks them.
  std::vector<RefPtr<IUIElement>> children;
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  for (const auto& source : sources) {
    RefPtr<IBOMObject> child;
    if (auto* node = dynamic_cast<TBOMObject*>(source.get()))
      child = node->FindChild(name);
    else if (!source->IsChildrenEmpty())
      child = source->GetChildren()->GetItemByName(name);
    auto element = child.Query<IUIElement>();
    if (!element) return nullptr;
    children.push_back(std::move(element));
  }
  RefPtr<TUIMultiSourceProxy> sub = NewSubProxy(children, name);
  if (!GetChildren()->Add(sub)) {
    sub->ClearSources();
    return nullptr;
  }
  if (attached_) sub->Attach(this);
  return sub;
}

// ------------------------------------------------------------------------------ lists

int TUIMultiSourceProxy::GetItemCount() {
  if (NeedsCommonContent()) BuildCommonContent();
  return TUIElement::GetItemCount();
}

int TUIMultiSourceProxy::IndexOfItem(std::string_view name) {
  if (NeedsCommonContent()) BuildCommonContent();
  return TUIElement::IndexOfItem(name);
}

RefPtr<IUIElement> TUIMultiSourceProxy::GetItem(const Value& key) {
  if (NeedsCommonContent()) BuildCommonContent();
  return TUIElement::GetItem(key);
}

RefPtr<IUIElement> TUIMultiSourceProxy::AddItem(IUIElement* item) {
  if (!item) return nullptr;
  if (!hasSources_) return TUIElement::AddItem(item);
  const RefPtr<IUIElement> keepItem(item);
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  const std::string name = item->GetName();
  if (NeedsCommonContent()) {
    // The first look at the list takes in the reported item too; it is then announced.
    BuildCommonContent();
    if (reflecting_) {
      if (RefPtr<IUIElement> own = TUIElement::GetItem(Value(name)))
        NotifyItemAdded(own.get());
      return TUIElement::GetItem(Value(name));
    }
  }
  if (TUIElement::IndexOfItem(name) >= 0) return nullptr;

  if (reflecting_) {
    const std::vector<RefPtr<IUIElement>> items = ItemsNamed(name);
    if (items.empty()) return nullptr;
    RefPtr<TUIMultiSourceProxy> sub = NewSubProxy(items, name);
    RefPtr<IUIElement> added = TUIElement::AddItem(sub.get());
    if (!added) sub->ClearSources();
    return added;
  }

  // Every source must be able to take the copy: an add that some sources refuse would leave
  // the sub-proxy standing for copies that are in no list.
  std::vector<RefPtr<IUIList>> lists;
  std::vector<RefPtr<IUIElement>> copies;
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  for (const auto& source : sources) {
    auto list = source.Query<IUIList>();
    if (!list || list->IndexOfItem(name) >= 0) return nullptr;
    auto copy = item->CreateDerived("").Query<IUIElement>();
    if (!copy) return nullptr;
    lists.push_back(std::move(list));
    copies.push_back(std::move(copy));
  }
  RefPtr<TUIMultiSourceProxy> sub = NewSubProxy(copies, name);
  RefPtr<IUIElement> added = TUIElement::AddItem(sub.get());
  if (!added) {
    sub->ClearSources();
    return nullptr;
  }
  Update update(*this);
  for (std::size_t i = 0; i < lists.size(); ++i) lists[i]->AddItem(copies[i].get());
  return added;
}

void TUIMultiSourceProxy::DeleteItem(IUIElement* item) {
  if (!item) return;
  if (!hasSources_) return TUIElement::DeleteItem(item);
  const RefPtr<IUIElement> keepItem(item);
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  const std::string name = item->GetName();
  if (!reflecting_) {
    if (NeedsCommonContent()) BuildCommonContent();
    Update update(*this);
    // Each source is handed its own item of that name, so that what it records for undo is
    // the real item and not the proxy.
    const std::vector<RefPtr<IUIElement>> sources = sources_;
    for (const auto& source : sources)
      if (auto list = source.Query<IUIList>(); list && list->IndexOfItem(name) >= 0)
        if (RefPtr<IUIElement> real = list->GetItem(Value(name))) list->DeleteItem(real.get());
  }
  RefPtr<IUIElement> own = TUIElement::GetItem(Value(name));
  if (!own) return;
  TUIElement::DeleteItem(own.get());
  if (auto sub = own.Query<IUIMultiSourceProxy>()) sub->ClearSources();
}

void TUIMultiSourceProxy::MoveItem(IUIElement* item, IUIElement* placeItem) {
  if (!item || !placeItem) return;
  if (!hasSources_) return TUIElement::MoveItem(item, placeItem);
  const RefPtr<IUIElement> keepItem(item), keepPlace(placeItem);
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  const std::string name = item->GetName(), placeName = placeItem->GetName();
  RefPtr<IUIElement> own = TUIElement::GetItem(Value(name));
  RefPtr<IUIElement> ownPlace = TUIElement::GetItem(Value(placeName));
  if (own && ownPlace) TUIElement::MoveItem(own.get(), ownPlace.get());
  if (reflecting_) return;
  Update update(*this);
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  for (const auto& source : sources) {
    auto list = source.Query<IUIList>();
    if (!list || list->IndexOfItem(name) < 0 || list->IndexOfItem(placeName) < 0) continue;
    RefPtr<IUIElement> real = list->GetItem(Value(name));
    RefPtr<IUIElement> place = list->GetItem(Value(placeName));
    if (real && place) list->MoveItem(real.get(), place.get());
  }
}

bool TUIMultiSourceProxy::AreSiblingItems(IUIElement* a, IUIElement* b) {
  if (!hasSources_ || !a || !b) return false;
  // Each source judges its own items of those names.
  const std::string nameA = a->GetName(), nameB = b->GetName();
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  return std::all_of(sources.begin(), sources.end(), [&](const RefPtr<IUIElement>& source) {
    auto list = source.Query<IUIList>();
    if (!list || list->IndexOfItem(nameA) < 0 || list->IndexOfItem(nameB) < 0) return false;
    RefPtr<IUIElement> realA = list->GetItem(Value(nameA));
    RefPtr<IUIElement> realB = list->GetItem(Value(nameB));
    return realA && realB && list->AreSiblingItems(realA.get(), realB.get());
  });
}

// ------------------------------------------------------------------------ listeners

void TUIMultiSourceProxy::AddSession(IUIElementSession* session) {
  if (!session) return;
  if (!HasSessions()) RegisterAsSession(true);
  TUIElement::AddSession(session);
}

void TUIMultiSourceProxy::RemoveSession(IUIElementSession* session) {
  TUIElement::RemoveSession(session);
  if (!HasSessions()) RegisterAsSession(false);
}

void TUIMultiSourceProxy::AddListListener(IUIListListener* listener) {
  if (!listener) return;
  if (!HasListListeners()) RegisterAsListListener(true);
  TUIElement::AddListListener(listener);
}

void TUIMultiSourceProxy::RemoveListListener(IUIListListener* listener) {
  TUIElement::RemoveListListener(listener);
  if (!HasListListeners()) RegisterAsListListener(false);
}

void TUIMultiSourceProxy::SessionParamChanged(std::string_view name, const Value& value) {
  // An empty name is a source greeting the proxy as it registers, no change.
  if (updating_ || name.empty() || IsDisplayValueName(name)) return;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  NotifySessions(name, value);
}

void TUIMultiSourceProxy::ItemAdded(IUIElement* item) {
  if (updating_ || !item) return;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  // Reported by each source in turn: it becomes common with the last one.
  if (ItemsNamed(item->GetName()).empty()) return;
  FlagScope reflecting(reflecting_);
  AddItem(item);
}

void TUIMultiSourceProxy::ItemDeleted(IUIElement* item) {
  if (updating_ || !item) return;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  FlagScope reflecting(reflecting_);
  DeleteItem(item);
}

void TUIMultiSourceProxy::ItemMoved(IUIElement* item, IUIElement* placeItem) {
  if (updating_ || !item || !placeItem) return;
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  FlagScope reflecting(reflecting_);
  MoveItem(item, placeItem);
}

// --------------------------------------------------------------------------- commands

void TUIMultiSourceProxy::UpdateCommand(IUICommand* command, IUIElement* sender) {
  if (!hasSources_) return TUIElement::UpdateCommand(command, sender);
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  for (const auto& source : sources) source->UpdateCommand(command, sender);
}

void TUIMultiSourceProxy::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  if (!command) return;
  if (!hasSources_) return TUIElement::ExecuteCommand(command, sender);
  const RefPtr<IBOMObject> keepAlive = KeepAlive(this);
  const RefPtr<IUICommand> keepCommand(command);
  const std::string name = command->GetName();
  const std::vector<RefPtr<IUIElement>> sources = sources_;
  if (name == "uigetdisplayvalue" || name == "uigetcombineddisplayvalue") {
    for (const auto& source : sources) source->ExecuteCommand(command, source.get());
    // Only an own param takes the result: written through, it would land in every source.
    if (name == "uigetdisplayvalue" && IsOwnParam("DisplayValue"))
      TUIElement::SetParam("DisplayValue", GetDisplayValue(this));
    else if (name == "uigetcombineddisplayvalue" && IsOwnParam("CombinedDisplayValue"))
      TUIElement::SetParam("CombinedDisplayValue", Value(GetCombinedDisplayValue(this)));
    return;
  }
  for (const auto& source : sources) source->ExecuteCommand(command, sender);
}

}  // namespace cadrelle
