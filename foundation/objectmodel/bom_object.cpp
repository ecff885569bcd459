#include "foundation/objectmodel/bom_object.h"

#include <atomic>
#include <utility>

#include "foundation/objectmodel/object_names.h"
#include "foundation/templates/template_library.h"
#include "support/objects/class_registry.h"

namespace cadrelle {

namespace {

std::atomic<ObjectModelHost> g_host{ObjectModelHost::Config};

// A path's first segment and the rest: a leading "/" is a segment of its own.
void SplitFirstSegment(std::string_view path, std::string_view& first, std::string_view& rest) {
  if (!path.empty() && path.front() == '/') {
    first = path.substr(0, 1);
    rest = path.substr(1);
    return;
  }
  const std::size_t slash = path.find('/');
  first = path.substr(0, slash);
  rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
}

RefPtr<IBOMObjectOwner> OwnerOf(IBOMObject* object) {
  if (auto* slave = InterfaceCast<IBOMObjectSlave>(object)) return slave->GetOwner();
  return nullptr;
}

}  // namespace

void SetObjectModelHost(ObjectModelHost host) noexcept { g_host.store(host); }
ObjectModelHost GetObjectModelHost() noexcept { return g_host.load(); }

TBOMObject::TBOMObject() { params_.StartUnnamed(); }

TBOMObject::~TBOMObject() {
  if (selfLink_) selfLink_->Target = nullptr;
}

void TBOMObject::Release() const noexcept {
  // Sub-objects must not reach an owner whose destructors are already running, so the link
  // is cut while the last reference goes, before the most derived destructor starts.
  if (selfLink_ && RefCount() == 1) selfLink_->Target = nullptr;
  TAbstractObject::Release();
}

RefPtr<IBOMObject> TBOMObject::SelfGuard() {
  // An object not yet held by anyone (count 0) must not be released by its own guard.
  return RefCount() > 0 ? RefPtr<IBOMObject>(this) : nullptr;
}

void TBOMObject::Initialize() {
  name_.clear();
  modified_ = false;
  typeName_ = "object";
  elementTag_ = "object";
  persistable_ = true;
  attached_ = false;
  initialised_ = false;
  contentItemType_.clear();
  contentItemTag_ = "object";
  // The constructor already made the one "name" param; only a reused object rebuilds it.
  if (params_.GetCount() != 1 || params_[0].Name != "name" || params_[0].Flags != kParamBuiltIn ||
      !params_[0].Value.IsText() || !params_[0].Value.ToAnsi().empty()) {
    params_.StartUnnamed();
  }
}

void TBOMObject::InitParam(const std::string& name, const std::string& value) {
  AddParam(name, Value(value), 0);
}

// ---------------------------------------------------------------------------------- params

bool TBOMObject::AddParam(std::string_view name, const Value& value, uint8_t flags) {
  try {
    if (!params_.Exists(name)) params_.Add(name, value, flags);
    SetParam(name, value);
    return true;
  } catch (...) {
    return false;
  }
}

void TBOMObject::DeleteParam(std::string_view name) { params_.Delete(Value(std::string(name))); }

bool TBOMObject::IsParamPersistable(std::string_view name) {
  if (SameNameNoCase(name, "name")) return true;
  const TBOMParam* p = Params().Find(name);
  return p && (p->Flags & kParamPersistable) != 0;
}

uint8_t TBOMObject::GetParamFlags(std::string_view name) {
  const TBOMParam* p = Params().Find(name);
  return p ? p->Flags : 0;
}

bool TBOMObject::HasParam(std::string_view name) { return params_.Exists(name); }

bool TBOMObject::FindParam(std::string_view name, Value& value) {
  if (const TBOMParam* p = Params().Find(name)) {
    value = p->Value;
    return true;
  }
  value = Value();
  return false;
}

Value TBOMObject::GetParamDef(std::string_view name, const Value& defaultValue) {
  return params_.GetValueDef(name, defaultValue);
}

std::vector<std::string> TBOMObject::GetParamNames(uint8_t mask, uint8_t value) {
  std::vector<std::string> names;
  for (int i = 0; i < params_.GetCount(); ++i)
    if ((params_[i].Flags & mask) == value) names.push_back(params_[i].Name);
  return names;
}

bool TBOMObject::VerifyParamChange(std::string_view, const Value&, const Value&, IBOMObject*) {
  return true;
}

bool TBOMObject::ValuesDiffer(const Value& a, const Value& b) {
  return cadrelle::ValuesDiffer(a, b);
}

void TBOMObject::SetName(std::string_view name) {
  // SetParam stops at the same test, after copies of the name: a load names every node again.
  if (!NameDiffers(name)) return;
  SetParam("name", Value(std::string(name)));
}

void TBOMObject::SetParam(std::string_view name, const Value& value) {
  if (name == "Changed") {
    modified_ = value.ToBool();
    return;
  }
  if (name == "OwnStorageFileName") {
    params_.SetValue(name, value);
    return;
  }
  const RefPtr<IBOMObject> keepAlive = SelfGuard();  // hooks may drop the last holder
  Value old;
  FindParam(name, old);
  if (GetObjectModelHost() != ObjectModelHost::Center && !ValuesDiffer(old, value)) return;

  // The built-in "name" param is matched in any case, as every other lookup of it is: a
  // differently cased spelling must still rename, or the Name field, the param and the
  // owner's key would drift apart.
  const bool isName = SameNameNoCase(name, "name");
  std::string oldName;
  bool rekeyedByOwner = false;
  if (isName) {
    const std::string newName = value.ToAnsi();
    if (!NameDiffers(newName)) return;
    rekeyedByOwner = attached_ && GetOwner();
    if (!RequestRename(newName)) return;
    oldName = std::exchange(name_, newName);
  }
  if (!VerifyParamChange(name, old, value, this)) {
    if (isName) {
      // A vetoed rename is rolled back, so the owner's key and the Name field keep matching
      // the param, which never changed.
      if (rekeyedByOwner)
        if (auto owner = GetOwner()) owner->RenameChild(this, oldName);
      name_ = oldName;
    }
    return;
  }
  if (!params_.SetValue(name, value)) return;
  ParamChanged(name, old, value);
  if (initialised_) NotifyChange("params/" + std::string(name), this, name_, this, old);
}

bool TBOMObject::HasOwnStorageFile() {
  const TBOMParam* p = Params().Find("OwnStorageFileName");
  return p && !p->Value.IsEmpty();
}

// ------------------------------------------------------------------------- notifications

void TBOMObject::NotifyChange(std::string_view path, IBOMObject* source,
                              std::string_view senderName, IBOMObject* sender,
                              const Value& value) {
  HandleChange(path, source, senderName, sender, value);
}

void TBOMObject::HandleChange(std::string_view path, IBOMObject* source, std::string_view,
                              IBOMObject*, const Value& value) {
  if (!modified_ && source) {
    auto* persist = InterfaceCast<IBOMPersistObject>(source);
    if (persist && persist->IsPersistable()) {
      std::string p(path);
      if (p.empty() || p.front() != '/') p.insert(p.begin(), '/');
      if (p.find("/params/") != std::string::npos) {
        const std::size_t slash = path.rfind('/');
        modified_ = source->IsParamPersistable(
            slash == std::string_view::npos ? path : path.substr(slash + 1));
      } else {
        modified_ = true;
      }
    }
  }
  if (!initialised_) return;
  if (auto owner = GetOwner())
    owner->NotifyChange(name_ + "/" + std::string(path), source, name_, this, value);
}

void TBOMObject::Notify(std::string_view path, IBOMObject* source, const Value& value) {
  if (initialised_) NotifyChange(path, source, name_, this, value);
}

void TBOMObject::NotifyChildren(std::string_view path, IBOMObject* source, std::string_view,
                                IBOMObject*, const Value& value) {
  const std::string down = "../" + std::string(path);
  for (TBOMSimpleCollection* items : {children_.get(), content_.get()}) {
    if (!items) continue;
    for (int i = 0; i < items->Count(); ++i)
      if (auto item = items->GetItemI(i)) item->NotifyChange(down, source, "..", this, value);
  }
}

void TBOMObject::BroadcastEvent(int32_t kind, intptr_t argument, void* data) {
  for (TBOMSimpleCollection* items : {children_.get(), content_.get()}) {
    if (!items) continue;
    for (int i = 0; i < items->Count(); ++i)
      if (auto item = items->GetItemI(i)) item->BroadcastEvent(kind, argument, data);
  }
}

// --------------------------------------------------------------------- children, content

RefPtr<IBOMCollection> TBOMObject::GetChildren() {
  if (!children_) children_ = MakeRef<TBOMSimpleCollection>();
  return children_;
}

RefPtr<IBOMCollection> TBOMObject::GetContent() {
  if (!content_) content_ = MakeRef<TBOMSimpleCollection>();
  return content_;
}

void TBOMObject::ClearChildren() {
  if (children_) children_->Clear();
}

void TBOMObject::ClearContent() {
  if (content_) content_->Clear();
}

void TBOMObject::ClearAll() {
  ClearContent();
  ClearChildren();
  ClearParams();
}

RefPtr<IBOMObject> TBOMObject::FindChild(std::string_view name) {
  if (content_)
    if (auto item = content_->GetItemByName(name)) return item;
  if (children_) return children_->GetItemByName(name);
  return nullptr;
}

bool TBOMObject::AddContentItem(RefPtr<IBOMObject> item) {
  if (!item || !GetContent()->Add(item)) return false;
  if (attached_ && !item->IsAttached())
    if (auto* slave = InterfaceCast<IBOMObjectSlave>(item.get())) slave->Attach(this);
  Notify(item->GetName(), item.get(), Value());
  return true;
}

void TBOMObject::RemoveContentItem(const Value& key) {
  if (!content_) return;
  RefPtr<IBOMObject> item = content_->GetItem(key);
  if (!item) return;
  if (item->IsAttached())
    if (auto* slave = InterfaceCast<IBOMObjectSlave>(item.get())) slave->Detach();
  content_->Delete(key);
  Notify(item->GetName(), item.get(), key);
}

bool TBOMObject::MoveContentItem(IBOMObject* item, const Value& newPosition) {
  if (!item || !content_) return false;
  RefPtr<IBOMObject> keep(item);
  const int oldPosition = content_->IndexOf(item->GetName());
  if (!content_->MoveItem(item, newPosition)) return false;
  Notify(item->GetName(), item, Value(static_cast<int32_t>(oldPosition)));
  return true;
}

RefPtr<IBOMObjectSlave> TBOMObject::AddNewChild(std::string_view typeText,
                                                std::string_view name) {
  RefPtr<IBOMObjectSlave> child = CreateBOMObject(typeText, name).Query<IBOMObjectSlave>();
  if (!child || !GetChildren()->Add(child)) return nullptr;
  if (attached_) child->Attach(this);
  return child;
}

// ------------------------------------------------------------------- attach and detach

void TBOMObject::Attach(IBOMObjectOwner* owner) {
  const RefPtr<IBOMObject> keepAlive = SelfGuard();
  SetOwner(owner);
  if (attached_) AttachChildren();
  if (attached_) AttachContent();
  if (attached_)
    AfterAttach();
  else
    Detach();
}

void TBOMObject::Detach() {
  const RefPtr<IBOMObject> keepAlive = SelfGuard();
  initialised_ = false;
  // What is still unmade stays so, also for a detach hook that fetches it: a copy made from now
  // on belongs to no attached tree.
  for (TBOMSimpleCollection* items : {children_.get(), content_.get()})
    if (items) items->AttachCopiesTo(nullptr);
  DetachContent();
  DetachChildren();
  ClearOwner();
  attached_ = false;
}

void TBOMObject::SetOwner(IBOMObjectOwner* owner) {
  ownerLink_ = owner ? owner->GetOwnerLink() : nullptr;
  attached_ = true;
}

bool TBOMObject::AttachItems(TBOMSimpleCollection* items, std::initializer_list<std::string_view> leaveUnmade) {
  if (!items) return true;
  const auto leftUnmade = [&](int position) {
    for (std::string_view name : leaveUnmade)
      if (items->IndexOf(name) == position) return !items->MadeItemAt(position);
    return false;
  };
  for (int i = 0; i < items->Count(); ++i) {
    if (leaveUnmade.size() != 0 && leftUnmade(i)) continue;
    RefPtr<IBOMObject> item = items->GetItemI(i);
    auto* slave = InterfaceCast<IBOMObjectSlave>(item.get());
    if (!slave) return false;
    slave->Attach(this);
    if (!slave->IsAttached()) return false;
  }
  return true;
}

void TBOMObject::AttachChildren() { attached_ = attached_ && AttachItems(children_.get()); }

void TBOMObject::AttachChildrenLeavingUnmade(std::initializer_list<std::string_view> names) {
  attached_ = attached_ && AttachItems(children_.get(), names);
  if (!attached_ || !children_) return;
  // A hook of a later child may have fetched one of them after the walk passed it.
  for (std::string_view name : names) {
    const int position = children_->IndexOf(name);
    RefPtr<IBOMObject> item = position >= 0 ? children_->MadeItemAt(position) : nullptr;
    auto* slave = InterfaceCast<IBOMObjectSlave>(item.get());
    if (!slave || slave->IsAttached()) continue;
    slave->Attach(this);
    if (!slave->IsAttached()) {
      attached_ = false;
      return;
    }
  }
  children_->AttachCopiesTo(GetOwnerLink());
}
void TBOMObject::AttachContent() { attached_ = attached_ && AttachItems(content_.get()); }

void TBOMObject::DetachItems(TBOMSimpleCollection* items) {
  if (!items) return;
  for (int i = items->Count() - 1; i >= 0; --i) {
    if (i >= items->Count()) continue;  // a detach may have shortened the list
    RefPtr<IBOMObject> item = items->MadeItemAt(i);
    if (auto* slave = InterfaceCast<IBOMObjectSlave>(item.get())) slave->Detach();
  }
}

void TBOMObject::DetachChildren() { DetachItems(children_.get()); }
void TBOMObject::DetachContent() { DetachItems(content_.get()); }

RefPtr<IBOMObjectOwner> TBOMObject::GetOwner() {
  if (!ownerLink_ || !ownerLink_->Target) return nullptr;
  return RefPtr<IBOMObjectOwner>(ownerLink_->Target);
}

RefPtr<OwnerLink> TBOMObject::GetOwnerLink() {
  if (!selfLink_) selfLink_ = MakeRef<OwnerLink>(this);
  return selfLink_;
}

// ---------------------------------------------------------------------------- renaming

bool TBOMObject::NameDiffers(std::string_view newName) {
  return !newName.empty() && newName != name_;
}

bool TBOMObject::RequestRename(std::string_view newName) {
  if (!attached_) return true;
  auto owner = GetOwner();
  return !owner || owner->RenameChild(this, newName);
}

bool TBOMObject::RenameIn(IBOMCollection* items, IBOMObject* item, std::string_view newName) {
  if (!items || items->Count() == 0) return false;
  const std::string current = item->GetName();
  if (items->IndexOf(current) < 0) return false;
  if (newName.empty() || newName == current || items->IndexOf(newName) >= 0) return false;
  return items->Rename(item, newName);
}

bool TBOMObject::RenameChild(IBOMObject* item, std::string_view newName) {
  if (!item) return false;
  return RenameIn(content_.get(), item, newName) || RenameIn(children_.get(), item, newName);
}

// ------------------------------------------------------------------------------- paths

std::string TBOMObject::GetPath() {
  auto owner = GetOwner();
  if (!owner) return "/";
  // Names from this object up to (not including) the root, joined from the top.
  std::vector<std::string> names{name_};
  for (RefPtr<IBOMObjectOwner> up = owner, next; (next = OwnerOf(up.get())); up = next)
    names.push_back(up->GetName());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += "/" + *it;
  return path;
}

RefPtr<IBOMObjectOwner> TBOMObject::GetRoot() {
  RefPtr<IBOMObjectOwner> root(this);
  while (auto up = OwnerOf(root.get())) root = up;
  return root;
}

RefPtr<IBOMObject> TBOMObject::FindByPath(std::string_view path) {
  // Walked segment by segment rather than recursively, so a long path from a document cannot
  // exhaust the stack. Each step asks the node reached so far (FindChild, GetOwner, GetRoot);
  // a node that is no TBOMObject resolves the rest itself.
  RefPtr<IBOMObject> current(this);
  while (!path.empty()) {
    auto* node = InterfaceCast<TBOMObject>(current.get());
    if (!node) return current->FindByPath(path);
    std::string_view first, rest;
    SplitFirstSegment(path, first, rest);
    RefPtr<IBOMObject> next;
    if (first == ".")
      next = current;
    else if (first == "..")
      next = node->GetOwner();
    else if (first == "/")
      next = node->GetRoot();
    else
      next = node->FindChild(first);
    if (!next) return nullptr;
    current = std::move(next);
    path = rest;
  }
  return current;
}

// ------------------------------------------------------------------------ modification

void TBOMObject::ClearModifiedOf(IBOMCollection* items) {
  if (!items) return;
  for (int i = 0; i < items->Count(); ++i) {
    auto persist = items->QueryItem<IBOMPersistObject>(i);
    if (!persist) continue;
    auto item = items->GetItemI(i);
    if (item->IsModified() && persist->IsPersistable() && !persist->HasOwnStorageFile())
      persist->ClearModifiedTree();
  }
}

void TBOMObject::ClearContentModified() { ClearModifiedOf(content_.get()); }

void TBOMObject::ClearModifiedTree() {
  ClearContentModified();
  ClearModifiedOf(children_.get());
  ClearModified();
}

// ------------------------------------------------------------------------ registration

void RegisterObjectModelClasses(ObjectModelHost host) {
  SetObjectModelHost(host);
  RegisterObjectClass(ClassRef<TBOMObject>, "BOMOBJECT");
  RegisterObjectClass(ClassRef<TBOMObject>, "object");
  if (host == ObjectModelHost::Center) RegisterObjectClass(ClassRef<TBOMObject>, "bomuielement");
  RegisterTemplateLibraryClass();
}

RefPtr<IBOMObject> CreateBOMObject(std::string_view typeText, std::string_view name) {
  RefPtr<IBOMObject> object = CreateObjectFromText(typeText).Query<IBOMObject>();
  if (object && !name.empty())
    if (auto slave = object.Query<IBOMObjectSlave>()) slave->SetName(name);
  return object;
}

}  // namespace cadrelle
