#include "model/options/upgrade/rule_base.h"

#include "foundation/log/event_log.h"
#include "foundation/objectmodel/object_names.h"
#include "foundation/templates/object_routines.h"
#include "model/rules/param_values.h"

namespace cadrelle {

namespace {

constexpr std::string_view kBomPrefix = "BOM:";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameNameNoCase(text.substr(0, prefix.size()), prefix);
}

// "%name%" as the whole text: the name; else empty.
std::string_view WholeParamRef(std::string_view text) {
  if (text.size() < 3 || text.front() != '%' || text.back() != '%') return {};
  const std::string_view name = text.substr(1, text.size() - 2);
  return name.find('%') == std::string_view::npos ? name : std::string_view();
}

}  // namespace

void LogUpgradeEvent(std::string_view className, std::string_view event, std::string_view details) {
  AppendInitErrorLogItems({"ConfigUpgrade", className, event, details});
}

void RunRuleGuarded(IRule& rule, IHierStorage* sourceNode, IBOMObject* object) {
  try {
    rule.Execute(sourceNode, object);
  } catch (const RuleSilentAbort&) {
  } catch (const std::exception& e) {
    LogUpgradeEvent(rule.GetTypeName(), "Exception", rule.GetPath() + ";" + e.what());
  } catch (...) {
    LogUpgradeEvent(rule.GetTypeName(), "Exception", rule.GetPath() + ";unknown");
  }
}

// ------------------------------------------------------------------------------------ TRule

void TRule::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "Rule";
  elementTag_ = "Rule";
  AddParam("TargetObject", Value(std::string()), kParamPersistable);
}

void TRule::SetObjectIndex(int index) {
  constexpr std::string_view kName = "ObjectIndex";
  Value value(int32_t{index});
  if (params_.Exists(kName))
    params_.SetValue(kName, std::move(value));
  else
    params_.Add(kName, std::move(value), kParamPersistable);
}

// ParamText's text, read in place: ParamText copies the value out first, which for a path
// longer than the string's own room is a second block on the heap, and the rules read their
// paths again for every item.
std::string TRule::OwnText(std::string_view name) {
  const TBOMParam* param = Params().Find(name);
  if (!param) return {};
  try {
    return param->Value.ToAnsi();
  } catch (const ConversionError&) {
    return {};
  }
}

std::string TRule::OwnTextOr(std::string_view name, std::string_view defaultText) {
  return HasParam(name) ? OwnText(name) : std::string(defaultText);
}

std::string TRule::ExpandParamRefs(std::string_view text) {
  std::string result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('%', pos);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    result.append(text.substr(pos, open - pos));
    if (close == open + 1)
      result += '%';
    else
      result += OwnText(text.substr(open + 1, close - open - 1));
    pos = close + 1;
  }
  result.append(text.substr(pos));
  return result;
}

RefPtr<IBOMObject> TRule::ResolveObjectPath(std::string_view path, IBOMObject* targetRoot) {
  int ups = 0;
  while (path == ".." || path.substr(0, 3) == "../") {
    ++ups;
    path = path.size() > 2 ? path.substr(3) : std::string_view();
  }
  RefPtr<IBOMObject> start(targetRoot);
  if (ups > 0) {
    RefPtr<IBOMObject> rule(this);
    for (int i = 0; i < ups && rule; ++i) rule = rule->FindByPath("..");
    RefPtr<IRule> owner = rule.Query<IRule>();
    start = owner ? owner->GetIterationObject() : nullptr;
  }
  if (!start) return nullptr;
  return start->FindByPath(path);
}

RefPtr<IBOMObject> TRule::FindTarget(IBOMObject* targetRoot) {
  if (!targetRoot) throw RuleSilentAbort{};
  std::string path = OwnText("TargetObject");
  if (const std::string_view name = WholeParamRef(path); !name.empty()) path = OwnText(name);
  RefPtr<IBOMObject> target = targetRoot->FindByPath(path);
  if (!target) throw RuleSilentAbort{};
  return target;
}

bool TRule::ReadSourceValue(IHierStorage* sourceNode, std::string_view path, IBOMObject* targetRoot,
                            std::string& text) {
  if (const std::string_view name = WholeParamRef(path); !name.empty()) {
    if (!HasParam(name)) return false;
    text = OwnText(name);
    return true;
  }
  if (StartsWithNoCase(path, kBomPrefix) && targetRoot) {
    const std::string expanded = ExpandParamRefs(path.substr(kBomPrefix.size()));
    const std::size_t slash = expanded.rfind('/');
    if (slash == std::string::npos) return false;
    const std::string param = expanded.substr(slash + 1);
    RefPtr<IBOMObject> object = ResolveObjectPath(std::string_view(expanded).substr(0, slash), targetRoot);
    if (!object || param.empty() || !object->HasParam(param)) return false;
    text = ParamText(*object, param);
    return true;
  }
  // Paths into a source XML document: neither program passes one to the upgrade, so nothing
  // is read from one.
  (void)sourceNode;
  return false;
}

RefPtr<IUIDataConverter> TRule::Converter() {
  if (IsChildrenEmpty()) return nullptr;
  return GetChildren()->GetItemByName("converter").Query<IUIDataConverter>();
}

bool TRule::ConvertValue(const Value& input, Value& output) {
  if (RefPtr<IUIDataConverter> converter = Converter()) {
    output = Value();
    converter->Convert(input, output);
  } else {
    output = input;
  }
  return !output.IsEmpty();
}

RefPtr<IConfigConverter> TRule::OwningConverter() {
  return FindOwnerSupporting<IConfigConverter>(this);
}

bool TRule::CanContinue() { return CanContinueIn(OwningConverter().get()); }

bool TRule::CanContinueIn(IConfigConverter* converter) { return !converter || converter->CanContinue(this); }

// ------------------------------------------------------------------------------ TSimpleRule

void TSimpleRule::Initialize() {
  TRule::Initialize();
  typeName_ = "SimpleRule";
  AddParam("SourcePath", Value(std::string()), kParamPersistable);
  AddParam("TargetParam", Value(std::string()), kParamPersistable);
}

void TSimpleRule::Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) {
  RefPtr<IBOMObject> target = FindTarget(targetRoot);
  ApplyToTarget(sourceNode, target.get(), targetRoot);
}

void TSimpleRule::ApplyToTarget(IHierStorage* sourceNode, IBOMObject* target, IBOMObject* targetRoot) {
  if (!HasParam("TargetParam")) return;
  const std::string param = OwnText("TargetParam");
  if (param.empty()) return;
  const bool ensure = HasParam("EnsureTargetParamPresence");
  if (!ensure && !target->HasParam(param)) return;
  std::string text;
  if (!ReadSourceValue(sourceNode, OwnText("SourcePath"), targetRoot, text)) return;
  Value value;
  if (!ConvertValue(Value(text), value)) return;
  try {
    if (ensure)
      target->AddParam(param, value, kParamPersistable);
    else
      target->SetParam(param, value);
  } catch (const std::exception& e) {
    LogUpgradeEvent(GetTypeName(), "SetParamFailed", GetPath() + ";" + param + ";" + e.what());
  }
}

}  // namespace cadrelle
