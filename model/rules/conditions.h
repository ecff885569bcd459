#pragma once
// Conditions: a rule matches a window when any of its enabled conditions does, and a condition
// matches when all of its enabled criteria do.
#include <string_view>

#include "model/rules/model_base.h"

#if defined(CADRELLE_MODEL_CENTER)
#include "support/publication/packaged_objects.h"
#endif

namespace cadrelle {

class TCondition : public TEnabledItem,
                   public virtual ICondition
#if defined(CADRELLE_MODEL_CENTER)
    ,
                   public virtual IPackagedObject
#endif
{
 public:
  std::string_view ModelClassName() const override { return "TCondition"; }
#if defined(CADRELLE_MODEL_CENTER)
  // A record of kind 4 (an exclusion): name and the enabled criteria as its children.
  void Pack(PackCursor& cursor) override;
  std::size_t GetPackedSize() override;
#endif
  // At least one enabled criterion, and every enabled criterion matches (in list order,
  // stopping at the first that does not). No enabled criterion, or no "criterions": false.
  bool Matches(const TWindowInfo& info) override;

 protected:
  void Initialize() override;
};

class TConditions : public TModelBaseObject {
 public:
  std::string_view ModelClassName() const override { return "TConditions"; }
#if defined(CADRELLE_MODEL_CONFIG)
  RefPtr<IUIList> GetListFor(IUIElement* sender) override { return RefPtr<IUIList>(this); }
  // The name three times, the third followed by the criteria texts.
  void GetSearchableItemInfo(IUIList* list, int index, TSearchableItemInfo& info) override;
#endif

 protected:
  void Initialize() override;
};

// The child list of that name of a node, or null.
RefPtr<IBOMCollection> ChildContent(IBOMObject& node, std::string_view childName);

}  // namespace cadrelle
