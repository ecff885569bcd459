#pragma once
// The upgrade rules that run other rules: lists over objects of the tree, conditions, splits,
// rules applied by name, and the converter itself (docs/config-upgrade.md).
#include <string>

#include "model/options/upgrade/rule_base.h"

namespace cadrelle {

// "RuleList": child rules per node of a source XML document; with no document, nothing.
class TRuleListRule : public TRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
  // Every content item that is a rule, in order, on (sourceNode, object); ObjectIndex goes to
  // each while the list runs over a list's items; the can-continue check may stop the run.
  // converter is the list's owning converter (OwningConverter), or null outside one.
  void RunChildRules(IHierStorage* sourceNode, IBOMObject* object, IConfigConverter* converter);

  int objectIndex_ = -1;
};

// "RuleListForBOM": child rules on the object at SourcePath, or on every item of the list
// named by a SourcePath that ends in "/*" (ApplyRecursively: on their children and items too).
class TRuleListForBOMRule : public TRuleListRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;
  RefPtr<IBOMObject> GetIterationObject() override { return iteration_; }

 protected:
  void Initialize() override;

 private:
  void RunRecursively(IHierStorage* sourceNode, IBOMObject* object, IConfigConverter* converter, int depth);
  RefPtr<IBOMObject> iteration_;
};

// "ConditionalRule": child rules on the object it runs on when SourcePath is found and, with a
// ValueToCheck, equals it exactly.
class TConditionalRule : public TRuleListRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
};

// "SplitterRule": the source value split at Delimiters, each part through the converter, handed
// to the child rules as params (SplitterType "Iterator": one run per part; "Tokenizer": one run
// with numbered params).
class TSplitterRule : public TRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
};

// "ApplyRule": runs the rule at the object path RuleName (relative to this rule, or absolute in
// the converter document) on the target.
class TApplyRuleRule : public TRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
  // Runs RuleName on the object; false when there is no such rule.
  bool ApplyNamedRule(IHierStorage* sourceNode, IBOMObject* object);
};

// "ConfigConverter": one step of the upgrade. Runs its rule on the application object, then
// writes its version into the object at VersionObject without marking it modified.
class TConfigConverter : public TApplyRuleRule, public virtual IConfigConverter {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

  void SetItemStartedHandler(decltype(ConverterHandlers::itemStarted) handler) override {
    handlers_.itemStarted = std::move(handler);
  }
  decltype(ConverterHandlers::itemStarted) GetItemStartedHandler() override { return handlers_.itemStarted; }
  void SetItemFinishedHandler(decltype(ConverterHandlers::itemFinished) handler) override {
    handlers_.itemFinished = std::move(handler);
  }
  decltype(ConverterHandlers::itemFinished) GetItemFinishedHandler() override { return handlers_.itemFinished; }
  void SetConflictHandler(decltype(ConverterHandlers::conflict) handler) override {
    handlers_.conflict = std::move(handler);
  }
  decltype(ConverterHandlers::conflict) GetConflictHandler() override { return handlers_.conflict; }
  void SetCanContinueHandler(decltype(ConverterHandlers::canContinue) handler) override {
    handlers_.canContinue = std::move(handler);
  }
  bool CanContinue(IRule* rule) override;
  void SetAddedObjectHandler(decltype(ConverterHandlers::addedObject) handler) override {
    handlers_.addedObject = std::move(handler);
  }
  decltype(ConverterHandlers::addedObject) GetAddedObjectHandler() override { return handlers_.addedObject; }

 protected:
  void Initialize() override;

 private:
  ConverterHandlers handlers_;
};

}  // namespace cadrelle
