#pragma once
// The upgrade rules that change objects of the tree: several sources into one value, one value
// into the items of a list, adding, deleting and copying objects, copying a param between
// same-named items of two lists, and the agent rewrite of run-macro lags
// (docs/config-upgrade.md).
#include "model/options/upgrade/rule_base.h"

namespace cadrelle {

// "MultiArgRule": SourcePath1 .. SourcePath<SourceCount> as one argument list through the
// converter into TargetParam (which the target must have).
class TMultiArgRule : public TRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
};

// "AddObjectRule": a new item in the target list, filled by the SimpleRule step; the
// added-object handler may take it back.
class TAddObjectRule : public TSimpleRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
};

// "MultiTargetRule": the SimpleRule step on every item of the list at TargetObjectWithContent.
class TMultiTargetRule : public TSimpleRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
};

// "DeleteObjectRule": the child, else the content item, named SourcePath.
class TDeleteObjectRule : public TSimpleRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
};

// "DeleteAllObjectsRule": every item (of stored type class_name, when given) of the list at
// SourcePath.
class TDeleteAllObjectsRule : public TSimpleRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
};

// "CopyBOMObjectRule": a new item of the target derived from the object at SourcePath.
class TCopyBOMObjectRule : public TSimpleRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
};

// "CopyCollectionsParamsRule": ParamName from each item of the source list to the same-named
// item of the target list.
class TCopyCollectionsParamsRule : public TSimpleRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
};

// "UpdateHighestUsedId": nothing to do in this system.
class TUpdateHighestUsedIdRule : public TRule {
 protected:
  void Initialize() override;
};

// "RunMacroSubagentLagParamIntoDelaySubagentObject": run-macro agents of a combo agent list
// lose their lag params; a nonzero lag becomes a "Delay" agent in front of them.
class TRunMacroSubagentLagParamIntoDelaySubagentObject : public TRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
};

}  // namespace cadrelle
