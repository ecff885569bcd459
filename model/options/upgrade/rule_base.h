#pragma once
// The base of the upgrade rules: the common steps every rule uses to find its target, read a
// source value and convert it (docs/config-upgrade.md).
#include <exception>
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_object.h"
#include "model/options/upgrade/rule_interfaces.h"
#include "ui/core/dataflow/dataflow_interfaces.h"

namespace cadrelle {

// Ends the current rule without a trace: its target is missing. Lists catch it.
struct RuleSilentAbort {};

// "Rule": does nothing itself.
class TRule : public TBOMObject, public virtual IRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override {}
  RefPtr<IBOMObject> GetIterationObject() override { return nullptr; }

  // The source value of a path: "%param%" (the rule's own param), "BOM:object/path/param"
  // (from the tree being upgraded, leading ".." through the enclosing lists' objects) or a
  // path into the source XML document (never found: no program passes one).
  bool ReadSourceValue(IHierStorage* sourceNode, std::string_view path, IBOMObject* targetRoot,
                       std::string& text);
  // Leading ".." segments step to owner rules and go on from the object that rule was run on;
  // the rest is looked up from there (from targetRoot without ".."). Null when any step fails.
  RefPtr<IBOMObject> ResolveObjectPath(std::string_view path, IBOMObject* targetRoot);
  // The object at TargetObject from targetRoot; throws RuleSilentAbort when there is none.
  RefPtr<IBOMObject> FindTarget(IBOMObject* targetRoot);
  // Stored in the rule's own record, not through SetParam: the list writes it before every
  // item, and SetParam's notification climbed the converter document to its root for each
  // write, building each level's path, to mark as modified a document that is never saved.
  // Nothing watches a rule's params.
  void SetObjectIndex(int index) override;

 protected:
  void Initialize() override;

  // The text of the rule's own param (empty when missing or not a text).
  std::string OwnText(std::string_view name);
  std::string OwnTextOr(std::string_view name, std::string_view defaultText);
  // "%name%" parts replaced by the rule's own params; "%%" is "%"; a lone "%" stays.
  std::string ExpandParamRefs(std::string_view text);
  // The text through the rule's child "converter" (unchanged without one); false when the
  // result is empty.
  bool ConvertValue(const Value& input, Value& output);
  RefPtr<IUIDataConverter> Converter();
  // The nearest owner that is a converter; null for rules outside a converter.
  RefPtr<IConfigConverter> OwningConverter();
  // The converter's can-continue check; true outside a converter.
  bool CanContinue();
  // The same with the owning converter found already: a list asks after every rule and item,
  // and its converter does not change while it runs, so it looks it up once.
  bool CanContinueIn(IConfigConverter* converter);
};

// Runs a rule as a list runs its children: a silent abort ends it quietly; any other failure is
// logged and swallowed, so one failing rule does not stop the rest.
void RunRuleGuarded(IRule& rule, IHierStorage* sourceNode, IBOMObject* object);
// One line in the event log: "ConfigUpgrade;<class>;<event>;<details>".
void LogUpgradeEvent(std::string_view className, std::string_view event, std::string_view details);

// "SimpleRule": one value from SourcePath, through the converter, into TargetParam of the
// target; EnsureTargetParamPresence (any value) creates a missing param.
class TSimpleRule : public TRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
  // The steps after finding the target (source paths still read from targetRoot).
  void ApplyToTarget(IHierStorage* sourceNode, IBOMObject* target, IBOMObject* targetRoot);
};

}  // namespace cadrelle
