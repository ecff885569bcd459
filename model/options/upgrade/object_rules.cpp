#include "model/options/upgrade/object_rules.h"

#include <vector>

#include "foundation/objectmodel/object_names.h"
#include "model/options/upgrade/value_array.h"
#include "model/rules/param_values.h"

namespace cadrelle {

namespace {

TBOMObject* NodeOf(IBOMObject* object) { return dynamic_cast<TBOMObject*>(object); }

// base, base1, base2, ...: the first name no content item or child of the list has.
std::string UniqueItemName(TBOMObject& list, std::string_view base) {
  std::string name(base);
  for (int i = 1; list.FindChild(name); ++i) name = std::string(base) + std::to_string(i);
  return name;
}

bool RemoveItem(TBOMObject& owner, const std::string& name, bool content) {
  RefPtr<IBOMCollection> list = content ? owner.GetContent() : owner.GetChildren();
  if (!list || list->IndexOf(name) < 0) return false;
  if (content) {
    owner.RemoveContentItem(Value(name));
  } else {
    if (auto slave = list->GetItemByName(name).Query<IBOMObjectSlave>(); slave && slave->IsAttached())
      slave->Detach();
    list->Delete(Value(name));
  }
  return true;
}

}  // namespace

// ------------------------------------------------------------------------------ MultiArgRule

void TMultiArgRule::Initialize() {
  TRule::Initialize();
  typeName_ = "MultiArgRule";
  AddParam("SourceCount", Value(int32_t{0}), kParamPersistable);
  AddParam("TargetParam", Value(std::string()), kParamPersistable);
}

void TMultiArgRule::Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) {
  RefPtr<IBOMObject> target = FindTarget(targetRoot);
  const std::string param = OwnText("TargetParam");
  if (param.empty() || !target->HasParam(param)) return;
  const int count = ParamInt(*this, "SourceCount", 0);
  std::vector<Value> arguments;
  for (int i = 1; i <= count; ++i) {
    std::string text;
    if (!ReadSourceValue(sourceNode, OwnText("SourcePath" + std::to_string(i)), targetRoot, text)) return;
    arguments.emplace_back(text);
  }
  RefPtr<IUIDataConverter> converter = Converter();
  if (!converter) return;
  Value result;
  converter->Convert(MakeValueArray(std::move(arguments)), result);
  if (result.IsEmpty()) return;
  try {
    target->SetParam(param, result);
  } catch (const std::exception& e) {
    LogUpgradeEvent(GetTypeName(), "SetParamFailed", GetPath() + ";" + param + ";" + e.what());
  }
}

// ----------------------------------------------------------------------------- AddObjectRule

void TAddObjectRule::Initialize() {
  TSimpleRule::Initialize();
  typeName_ = "AddObjectRule";
}

void TAddObjectRule::Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) {
  RefPtr<IBOMObject> target = FindTarget(targetRoot);
  TBOMObject* list = NodeOf(target.get());
  if (!list) return;
  std::string type = list->GetContentItemType();
  if (type.empty()) type = "BOMOBJECT";
  RefPtr<IBOMObject> item = CreateBOMObject(type, UniqueItemName(*list, "Item"));
  if (!item || !list->AddContentItem(item)) return;
  ApplyToTarget(sourceNode, item.get(), targetRoot);
  RefPtr<IConfigConverter> converter = OwningConverter();
  auto handler = converter ? converter->GetAddedObjectHandler() : nullptr;
  if (handler && !handler(this, item.get())) RemoveItem(*list, item->GetName(), true);
}

// --------------------------------------------------------------------------- MultiTargetRule

void TMultiTargetRule::Initialize() {
  TSimpleRule::Initialize();
  typeName_ = "MultiTargetRule";
  AddParam("TargetObjectWithContent", Value(std::string()), kParamPersistable);
}

void TMultiTargetRule::Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) {
  if (!targetRoot) return;
  const std::string listPath = OwnText("TargetObjectWithContent");
  RefPtr<IBOMObject> list = targetRoot->FindByPath(listPath);
  if (!list || list->IsContentEmpty()) return;
  const Value saved = GetParamDef("TargetObject", Value(std::string()));
  RefPtr<IBOMCollection> items = list->GetContent();
  std::vector<std::string> names;
  for (int i = 0; i < items->Count(); ++i)
    if (RefPtr<IBOMObject> item = items->GetItemI(i)) names.push_back(item->GetName());
  for (const std::string& name : names) {
    SetParam("TargetObject", Value(listPath.empty() ? name : listPath + "/" + name));
    try {
      TSimpleRule::Execute(sourceNode, targetRoot);
    } catch (const RuleSilentAbort&) {
    }
  }
  SetParam("TargetObject", saved);
}

// -------------------------------------------------------------------------- DeleteObjectRule

void TDeleteObjectRule::Initialize() {
  TSimpleRule::Initialize();
  typeName_ = "DeleteObjectRule";
}

void TDeleteObjectRule::Execute(IHierStorage*, IBOMObject* targetRoot) {
  RefPtr<IBOMObject> target = FindTarget(targetRoot);
  TBOMObject* node = NodeOf(target.get());
  const std::string name = OwnText("SourcePath");
  if (!node || name.empty()) return;
  if (!RemoveItem(*node, name, false)) RemoveItem(*node, name, true);
}

// ---------------------------------------------------------------------- DeleteAllObjectsRule

void TDeleteAllObjectsRule::Initialize() {
  TSimpleRule::Initialize();
  typeName_ = "DeleteAllObjectsRule";
}

void TDeleteAllObjectsRule::Execute(IHierStorage*, IBOMObject* targetRoot) {
  RefPtr<IBOMObject> target = FindTarget(targetRoot);
  RefPtr<IBOMObject> listObject = target->FindByPath(OwnText("SourcePath"));
  TBOMObject* list = NodeOf(listObject.get());
  if (!list || list->IsContentEmpty()) return;
  const std::string className = OwnText("class_name");
  RefPtr<IBOMCollection> items = list->GetContent();
  for (int i = items->Count() - 1; i >= 0; --i) {
    RefPtr<IBOMObject> item = items->GetItemI(i);
    if (item && (className.empty() || SameNameNoCase(item->GetTypeName(), className)))
      list->RemoveContentItem(Value(int32_t{i}));
  }
}

// ------------------------------------------------------------------------ CopyBOMObjectRule

void TCopyBOMObjectRule::Initialize() {
  TSimpleRule::Initialize();
  typeName_ = "CopyBOMObjectRule";
}

void TCopyBOMObjectRule::Execute(IHierStorage*, IBOMObject* targetRoot) {
  if (!targetRoot) return;
  RefPtr<IBOMObject> source = targetRoot->FindByPath(OwnText("SourcePath"));
  RefPtr<IBOMObject> target = ResolveObjectPath(OwnText("TargetObject"), targetRoot);
  TBOMObject* list = NodeOf(target.get());
  if (!source || !list) return;
  if (RefPtr<IBOMObject> copy = source->CreateDerived("")) list->AddContentItem(copy);
}

// ---------------------------------------------------------------- CopyCollectionsParamsRule

void TCopyCollectionsParamsRule::Initialize() {
  TSimpleRule::Initialize();
  typeName_ = "CopyCollectionsParamsRule";
}

void TCopyCollectionsParamsRule::Execute(IHierStorage*, IBOMObject* targetRoot) {
  RefPtr<IBOMObject> target = FindTarget(targetRoot);
  RefPtr<IBOMObject> source = ResolveObjectPath(OwnTextOr("SourcePath", "-undefined-"), targetRoot);
  const std::string param = OwnTextOr("ParamName", "-undefined-");
  if (!source || source->IsContentEmpty() || target->IsContentEmpty()) return;
  RefPtr<IBOMCollection> sourceItems = source->GetContent();
  RefPtr<IBOMCollection> targetItems = target->GetContent();
  for (int i = 0; i < targetItems->Count(); ++i) {
    RefPtr<IBOMObject> item = targetItems->GetItemI(i);
    if (!item) continue;
    RefPtr<IBOMObject> from = sourceItems->GetItemByName(item->GetName());
    if (!from) continue;
    Value value;
    from->FindParam(param, value);
    try {
      item->SetParam(param, value);
    } catch (const std::exception& e) {
      LogUpgradeEvent(GetTypeName(), "SetParamFailed", item->GetPath() + ";" + param + ";" + e.what());
    }
  }
}

// ----------------------------------------------------------------------- UpdateHighestUsedId

void TUpdateHighestUsedIdRule::Initialize() {
  TRule::Initialize();
  typeName_ = "UpdateHighestUsedId";
}

// ------------------------------------------------------------ run-macro lags to Delay agents

void TRunMacroSubagentLagParamIntoDelaySubagentObject::Initialize() {
  TRule::Initialize();
  typeName_ = "RunMacroSubagentLagParamIntoDelaySubagentObject";
}

void TRunMacroSubagentLagParamIntoDelaySubagentObject::Execute(IHierStorage*, IBOMObject* targetRoot) {
  RefPtr<IBOMObject> target = FindTarget(targetRoot);
  if (target->IsChildrenEmpty()) return;
  RefPtr<IBOMObject> agentsObject = target->GetChildren()->GetItemByName("agents");
  TBOMObject* agents = NodeOf(agentsObject.get());
  if (!agents || !SameNameNoCase(agents->GetTypeName(), "COMBOAGENTS") || agents->IsContentEmpty()) return;
  RefPtr<IBOMCollection> items = agents->GetContent();
  // Each round takes one agent's lag away (or the agent itself), so the rounds are bounded.
  for (int round = items->Count(); round >= 0; --round) {
    RefPtr<IBOMObject> agent;
    for (int i = 0; i < items->Count() && !agent; ++i) {
      RefPtr<IBOMObject> item = items->GetItemI(i);
      if (item && SameNameNoCase(ParamText(*item, "action_name"), "RunMacro") && item->HasParam("lag_interval"))
        agent = item;
    }
    if (!agent) return;
    const int index = ParamInt(*agent, "item_index", -1);
    if (index == -1) {
      agents->RemoveContentItem(Value(agent->GetName()));
      continue;
    }
    const bool lagEnabled = ParamBool(*agent, "lag_enabled", false);
    const int interval = ParamInt(*agent, "lag_interval", 0);
    agent->DeleteParam("lag_enabled");
    agent->DeleteParam("lag_interval");
    if (interval == 0) continue;
    for (int i = 0; i < items->Count(); ++i) {
      RefPtr<IBOMObject> item = items->GetItemI(i);
      const int itemIndex = item ? ParamInt(*item, "item_index", -1) : -1;
      if (itemIndex >= index) item->SetParam("item_index", Value(int32_t{itemIndex + 1}));
    }
    std::string type = agents->GetContentItemType();
    RefPtr<IBOMObject> delay = CreateBOMObject(type.empty() ? "BOMOBJECT" : type, UniqueItemName(*agents, "agent"));
    if (!delay) continue;
    delay->AddParam("Enabled", Value(lagEnabled), kParamPersistable);
    delay->AddParam("action_name", Value(std::string("Delay")), kParamPersistable);
    delay->AddParam("lag_enabled", Value(true), kParamPersistable);
    delay->AddParam("lag_interval", Value(int32_t{interval}), kParamPersistable);
    delay->AddParam("item_index", Value(int32_t{index}), kParamPersistable);
    delay->AddParam("native_element", Value(true), kParamPersistable);
    agents->AddContentItem(delay);
  }
}

}  // namespace cadrelle
