#include "model/options/upgrade/rule_lists.h"

#include <vector>

#include "model/rules/param_values.h"
#include "support/text/brace_lists.h"

namespace cadrelle {

namespace {

// Rule applied by name may name itself or an enclosing rule: nesting stops here.
constexpr int kMaxApplyDepth = 32;
thread_local int t_applyDepth = 0;

// Nesting of ApplyRecursively over an object tree.
constexpr int kMaxRecursionDepth = 64;

std::vector<RefPtr<IBOMObject>> ItemsOf(RefPtr<IBOMCollection> list) {
  std::vector<RefPtr<IBOMObject>> items;
  if (!list) return items;
  items.reserve(static_cast<std::size_t>(list->Count()));
  for (int i = 0; i < list->Count(); ++i)
    if (RefPtr<IBOMObject> item = list->GetItemI(i)) items.push_back(std::move(item));
  return items;
}

// Keeps a member set for the duration of a run and puts back what it held before, so a list
// re-entered through ApplyRule finds its outer run's state again.
template <class T>
class ScopedValue {
 public:
  ScopedValue(T& slot, T value) : slot_(slot), saved_(std::move(slot)) { slot_ = std::move(value); }
  ~ScopedValue() { slot_ = std::move(saved_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& slot_;
  T saved_;
};

}  // namespace

// --------------------------------------------------------------------------------- RuleList

void TRuleListRule::Initialize() {
  TRule::Initialize();
  typeName_ = "RuleList";
  contentItemTag_ = "Rule";
  AddParam("SourcePath", Value(std::string()), kParamPersistable);
  AddParam("Interactive", Value(int32_t{0}), kParamPersistable);
}

void TRuleListRule::Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) {
  // The list walks nodes of a source XML document; the programs' upgrade passes none, and
  // source documents are not read.
  (void)sourceNode;
  (void)targetRoot;
}

void TRuleListRule::RunChildRules(IHierStorage* sourceNode, IBOMObject* object, IConfigConverter* converter) {
  if (IsContentEmpty()) return;
  for (const RefPtr<IBOMObject>& item : ItemsOf(GetContent())) {
    RefPtr<IRule> rule = item.Query<IRule>();
    if (!rule) continue;
    if (objectIndex_ != -1) rule->SetObjectIndex(objectIndex_);
    RunRuleGuarded(*rule, sourceNode, object);
    if (!CanContinueIn(converter)) break;
  }
}

// --------------------------------------------------------------------------- RuleListForBOM

void TRuleListForBOMRule::Initialize() {
  TRuleListRule::Initialize();
  typeName_ = "RuleListForBOM";
}

void TRuleListForBOMRule::Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) {
  RefPtr<IBOMObject> object = FindTarget(targetRoot);
  ScopedValue<RefPtr<IBOMObject>> iteration(iteration_, object);
  const std::string source = OwnText("SourcePath");
  const RefPtr<IConfigConverter> converter = OwningConverter();
  constexpr std::string_view kAllItems = "/*";
  const bool allItems = source == "*" ||
                        (source.size() >= kAllItems.size() &&
                         std::string_view(source).substr(source.size() - kAllItems.size()) == kAllItems);
  if (!allItems) {
    if (RefPtr<IBOMObject> single = object->FindByPath(source)) RunChildRules(sourceNode, single.get(), converter.get());
    return;
  }
  const std::string listPath = ExpandParamRefs(source.substr(0, source.size() - (source == "*" ? 1 : 2)));
  RefPtr<IBOMObject> list = ResolveObjectPath(listPath, object.get());
  if (!list || list->IsContentEmpty()) return;
  const bool recursive = HasParam("ApplyRecursively");
  const std::vector<RefPtr<IBOMObject>> items = ItemsOf(list->GetContent());
  ScopedValue<int> index(objectIndex_, -1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    objectIndex_ = static_cast<int>(i);
    if (recursive)
      RunRecursively(sourceNode, items[i].get(), converter.get(), 0);
    else
      RunChildRules(sourceNode, items[i].get(), converter.get());
    if (!CanContinueIn(converter.get())) break;
  }
}

void TRuleListForBOMRule::RunRecursively(IHierStorage* sourceNode, IBOMObject* object, IConfigConverter* converter,
                                         int depth) {
  RunChildRules(sourceNode, object, converter);
  if (depth >= kMaxRecursionDepth) {
    LogUpgradeEvent(GetTypeName(), "TooDeep", GetPath() + ";" + object->GetPath());
    return;
  }
  for (RefPtr<IBOMCollection> list : {object->GetChildren(), object->GetContent()})
    for (const RefPtr<IBOMObject>& item : ItemsOf(list)) RunRecursively(sourceNode, item.get(), converter, depth + 1);
}

// --------------------------------------------------------------------------- ConditionalRule

void TConditionalRule::Initialize() {
  TRuleListRule::Initialize();
  typeName_ = "ConditionalRule";
}

void TConditionalRule::Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) {
  RefPtr<IBOMObject> object = FindTarget(targetRoot);
  std::string text;
  if (!ReadSourceValue(sourceNode, OwnText("SourcePath"), targetRoot, text)) return;
  if (HasParam("ValueToCheck") && text != OwnText("ValueToCheck")) return;
  RunChildRules(sourceNode, object.get(), OwningConverter().get());
}

// ------------------------------------------------------------------------------ SplitterRule

void TSplitterRule::Initialize() {
  TRule::Initialize();
  typeName_ = "SplitterRule";
  contentItemTag_ = "Rule";
  AddParam("SourcePath", Value(std::string()), kParamPersistable);
  AddParam("Delimiters", Value(std::string(";")), kParamPersistable);
  AddParam("SplitterType", Value(std::string("Iterator")), kParamPersistable);
  AddParam("TokenParamPrefix", Value(std::string("SplitterToken")), kParamPersistable);
}

void TSplitterRule::Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) {
  RefPtr<IBOMObject> object = FindTarget(targetRoot);
  std::string text;
  if (!ReadSourceValue(sourceNode, OwnText("SourcePath"), targetRoot, text)) return;
  const std::string delimiters = OwnTextOr("Delimiters", ";");
  TOneArrayOfAnsiString parts;
  SplitOutsideBraces(text, parts, delimiters.empty() ? ';' : delimiters.front(), false);
  for (std::string& part : parts) {
    Value converted;
    if (ConvertValue(Value(part), converted)) part = converted.ToAnsi();
  }
  const bool tokenizer = SameTextAscii(OwnText("SplitterType"), "Tokenizer");
  const std::string prefix = OwnTextOr("TokenParamPrefix", "SplitterToken");
  if (IsContentEmpty()) return;
  for (const RefPtr<IBOMObject>& item : ItemsOf(GetContent())) {
    RefPtr<IRule> rule = item.Query<IRule>();
    if (!rule) continue;
    if (tokenizer) {
      for (std::size_t i = 0; i < parts.size(); ++i)
        rule->AddParam(prefix + std::to_string(i + 1), Value(parts[i]), kParamPersistable);
      RunRuleGuarded(*rule, sourceNode, object.get());
    } else {
      for (const std::string& part : parts) {
        rule->AddParam(prefix, Value(part), kParamPersistable);
        RunRuleGuarded(*rule, sourceNode, object.get());
      }
    }
    if (!CanContinue()) break;
  }
}

// --------------------------------------------------------------------------------- ApplyRule

void TApplyRuleRule::Initialize() {
  TRule::Initialize();
  typeName_ = "ApplyRule";
  AddParam("SourcePath", Value(std::string()), kParamPersistable);
  AddParam("RuleName", Value(std::string()), kParamPersistable);
}

bool TApplyRuleRule::ApplyNamedRule(IHierStorage* sourceNode, IBOMObject* object) {
  const std::string name = OwnText("RuleName");
  if (name.empty()) return false;
  RefPtr<IRule> rule = FindByPath(name).Query<IRule>();
  if (!rule || rule.get() == static_cast<IRule*>(this)) return false;
  // A source path selects a node of the source XML document to run on: none is read.
  if (!OwnText("SourcePath").empty()) return true;
  if (t_applyDepth >= kMaxApplyDepth) {
    LogUpgradeEvent(GetTypeName(), "TooDeep", GetPath() + ";" + name);
    return true;
  }
  ++t_applyDepth;
  try {
    rule->Execute(sourceNode, object);
  } catch (...) {
    --t_applyDepth;
    throw;
  }
  --t_applyDepth;
  return true;
}

void TApplyRuleRule::Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) {
  RefPtr<IBOMObject> object = FindTarget(targetRoot);
  ApplyNamedRule(sourceNode, object.get());
}

// --------------------------------------------------------------------------- ConfigConverter

void TConfigConverter::Initialize() {
  TApplyRuleRule::Initialize();
  typeName_ = "ConfigConverter";
  contentItemType_.clear();
  contentItemTag_.clear();
  AddParam("Canceled", Value(false), 0);
}

bool TConfigConverter::CanContinue(IRule* rule) {
  if (!handlers_.canContinue || handlers_.canContinue(rule)) return true;
  SetParam("Canceled", Value(true));
  return false;
}

void TConfigConverter::Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) {
  if (!targetRoot) return;
  SetParam("Canceled", Value(false));
  try {
    ApplyNamedRule(sourceNode, targetRoot);
  } catch (const RuleSilentAbort&) {
  }
  if (ParamBool(*this, "Canceled", false)) return;
  Value version;
  if (!FindParam("version", version)) return;
  RefPtr<IBOMObject> object = targetRoot->FindByPath(OwnText("VersionObject"));
  if (!object) return;
  const bool wasModified = object->IsModified();
  object->AddParam("version", Value(OwnText("version")), kParamPersistable | kParamAttribute);
  object->SetParam("Changed", Value(wasModified));
}

}  // namespace cadrelle
