// How a template hands its structure to the objects that follow it: params first, then
// children and content items, each matched by name and followed recursively; whatever the
// derived object lacks is made from the template (CreateDerived).
#include <typeinfo>

#include "foundation/objectmodel/bom_object.h"
#include "foundation/templates/template_library.h"
#include "support/objects/interface_cast.h"

namespace cadrelle {
namespace {

// A node of the model's own class runs no hook of its own on a param it is given.
bool PlainParams(const TBOMObject& node) { return typeid(node) == typeid(TBOMObject); }

// Each item of the template's collection is followed by the derived object's item of the same
// name, or copied into the derived collection when it has none. A derived object that is not
// attached holds the copy unmade until something fetches it (bom_collection.h); an item it
// holds unmade records the template's item, applied to the copy when it is made.
void ApplyItems(IBOMObject* derived, IBOMCollection* templateItems,
                RefPtr<IBOMCollection> (IBOMObject::*collectionOf)()) {
  if (!templateItems || templateItems->Count() == 0) return;
  RefPtr<IBOMCollection> derivedItems = (derived->*collectionOf)();
  auto* lazyItems = InterfaceCast<TBOMSimpleCollection>(derivedItems.get());
  // An attached node's copies are attached at once, as before.
  const bool atOnce = derived->IsAttached() || TemplateCopiesAtOnce::Active();
  const bool live = derived->IsAttached();
  // A list the template fills from empty holds the template's count of entries: room for that
  // many (unmade ones among them), not for the eight a first add takes.
  if (lazyItems && lazyItems->Count() == 0)
    lazyItems->Reserve(static_cast<std::size_t>(templateItems->Count()),
                       atOnce ? 0 : static_cast<std::size_t>(templateItems->Count()));
  for (int i = 0; i < templateItems->Count(); ++i) {
    RefPtr<IBOMObject> templateItem = templateItems->GetItemI(i);
    if (!templateItem) continue;
    const std::string name = templateItem->GetName();
    if (lazyItems) {
      const int position = lazyItems->IndexOf(name);
      if (position >= 0 && lazyItems->ApplyToUnmade(position, templateItem)) continue;
    }
    if (RefPtr<IBOMObject> own = derivedItems->GetItemByName(name)) {
      templateItem->ApplyTemplateTo(own.get());
      continue;
    }
    if (lazyItems && !atOnce && lazyItems->AddUnmade(templateItem)) continue;
    RefPtr<IBOMObject> copy = templateItem->CreateDerived("");
    if (!copy || !derivedItems->Add(copy)) continue;
    // A live object keeps its tree attached.
    if (live)
      if (auto slave = copy.Query<IBOMObjectSlave>(); slave && !slave->IsAttached())
        if (auto owner = RefPtr<IBOMObject>(derived).Query<IBOMObjectOwner>())
          slave->Attach(owner.get());
  }
}

}  // namespace

void TBOMObject::ApplyTemplateTo(IBOMObject* derived) {
  if (!derived) return;
  const RefPtr<IBOMObject> keepDerived(derived);
  ApplyTemplateSettings(derived);
  ApplyTemplateChildren(derived);
  ApplyTemplateContent(derived);
}

void TBOMObject::ApplyTemplateSettings(IBOMObject* derived) {
  if (auto persist = RefPtr<IBOMObject>(derived).Query<IBOMPersistObject>())
    persist->SetPersistable(persistable_);
  auto* node = InterfaceCast<TBOMObject>(derived);
  if (node == this) node = nullptr;
  // A plain node runs no hook on a param it is given, so a copy that holds only its name, the
  // template's, would come out of the AddParam of each record as the template's records: it
  // takes them shared at once (a templated rule's load made and compared them for every copy).
  if (node && PlainParams(*this) && PlainParams(*node) && node->params_.ShareCopyOf(params_))
    return;
  // Room for the params the node lacks, taken once: grown four records at a time, a rule's
  // own records were reallocated twice while its template's were added.
  if (node) {
    std::size_t missing = 0;
    for (int i = 0; i < params_.GetCount(); ++i) {
      const TBOMParam& param = params_[i];
      if (param.Name != "name" && !(param.Flags & kParamNotInherited) && !node->params_.Exists(param.Name)) ++missing;
    }
    if (missing) node->params_.Reserve(static_cast<std::size_t>(node->params_.GetCount()) + missing);
  }
  // Each record is copied before use: the derived object's hooks run inside AddParam, and
  // when an object is its own template they work on these very params.
  for (int i = 0; i < params_.GetCount(); ++i) {
    if (params_[i].Name == "name" || (params_[i].Flags & kParamNotInherited)) continue;
    const TBOMParam param = params_[i];
    derived->AddParam(param.Name, param.Value, param.Flags);
  }
}

void TBOMObject::ApplyTemplateChildren(IBOMObject* derived) {
  ApplyItems(derived, children_.get(), &IBOMObject::GetChildren);
}

void TBOMObject::ApplyTemplateContent(IBOMObject* derived) {
  ApplyItems(derived, content_.get(), &IBOMObject::GetContent);
}

RefPtr<IBOMObject> TBOMObject::CreateDerived(std::string_view prefix) {
  RefPtr<IBOMObject> object = CreateBOMObject(typeName_);
  if (!object) return object;
  // A plain copy under the template's own name would be named (its own records made for it)
  // only to take the template's records in their place: it takes them, its name among them.
  auto* node = InterfaceCast<TBOMObject>(object.get());
  const TParamsArray& mine = params_;
  if (node && prefix.empty() && PlainParams(*this) && PlainParams(*node) && mine.GetCount() > 0 &&
      mine[0].Value.kind() == ValueKind::AnsiString && mine[0].Value.AnsiPayload() == name_ &&
      node->params_.ShareCopyOf(params_, true))
    node->name_ = name_;
  else if (auto slave = object.Query<IBOMObjectSlave>(); slave && !(std::string(prefix) + name_).empty())
    slave->SetName(std::string(prefix) + name_);
  ApplyTemplateTo(object.get());
  // A copy whose params came out as its template's holds the template's records until one of
  // them is written: a thousand rules made from one template held a thousand copies of the
  // same records. Otherwise, like a loaded node, it keeps no spare records.
  if (auto* node = InterfaceCast<TBOMObject>(object.get()))
    if (!node->params_.ShareWhenSame(params_)) node->params_.Fit();
  return object;
}

void TBOMObject::SetTemplateByName(std::string_view name) {
  structureTemplate_ = FindTemplate(name);
  if (structureTemplate_) structureTemplate_->ApplyTemplateTo(this);
}

void TBOMObject::SetStorageTemplate(std::string_view name) {
  storedTemplate_ = FindTemplate(name);
  if (storedTemplate_) storedTemplate_->ApplyTemplateTo(this);
}

}  // namespace cadrelle
