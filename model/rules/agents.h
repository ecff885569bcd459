#pragma once
// Agents: what a trigger does, naming the action of the rule it runs (action_name) and carrying
// the settings of that use of the action. Agents of a list are ordered by item_index, which
// moves and deletions keep dense; the content collection's own order is never changed.
#include <string>
#include <string_view>

#include "model/rules/model_base.h"

namespace cadrelle {

class TAgent : public TEnabledItem {
 public:
  std::string_view ModelClassName() const override { return "TAgent"; }
#if defined(CADRELLE_MODEL_CONFIG)
  // After the inherited check: a param named in VerifiableParams (";a;b;") is offered to the
  // action as "VerifyParamChange", which may replace the new value.
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  // The action's display text for this agent (empty without an action).
  Value GetDisplayValue(IUIElement* sender) override;
#endif

 protected:
  void Initialize() override;

 private:
#if defined(CADRELLE_MODEL_CONFIG)
  bool replacing_ = false;
#endif
};

class TAgents : public TModelBaseObject {
 public:
  std::string_view ModelClassName() const override { return "TAgents"; }
#if defined(CADRELLE_MODEL_CONFIG)
  // "DeleteListItem", "MoveUpListItem", "MoveDownListItem", "CreateNewElement" and
  // "CopyFromOptionsItem" on the list, the item being the sender; order is item_index.
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  // Moving is enabled by item_index, deleting by CanDeleteItem; the rest as any list.
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  RefPtr<IUIList> GetListFor(IUIElement* sender) override;
  // Item takes target's place in the item_index order (MoveAgentItem).
  void MoveItem(IUIElement* item, IUIElement* placeItem) override;
  // A random id: user items are told apart by their display names.
  std::string GetNewItemBaseName() override;
#endif

 protected:
  void Initialize() override;
#if defined(CADRELLE_MODEL_CONFIG)
  // Whether a neighbour is passed over when an item moves up or down.
  virtual bool SkipsWhenMoving(IBOMObject& neighbour) { return false; }
  virtual bool CanDeleteItem(IBOMObject& item) { return true; }

 private:
  // A user item from a template item (TemplatePath, TemplateName), numbered last.
  bool CreateNewElement(IUICommand& command);
  // The list becomes a copy of the option list at ParamValue.
  bool CopyFromOptionsItem(IUICommand& command);
  void AddCreatedItem(RefPtr<IBOMObject> item);
#endif
};

// The agents of a caption-button trigger: only the template's own buttons (native_element)
// stay, numbered densely from 0.
class TCaptionButtonAgents : public TAgents {
 public:
  std::string_view ModelClassName() const override { return "TCaptionButtonAgents"; }

 protected:
  void Initialize() override;
  void AttachContent() override;
#if defined(CADRELLE_MODEL_CONFIG)
  bool SkipsWhenMoving(IBOMObject& neighbour) override;
  bool CanDeleteItem(IBOMObject& item) override;
  // A list that took this list's items is put in order too.
  void ApplyTemplateContent(IBOMObject* derived) override;
#endif
};

class TCaptionButtonAgent : public TAgent {
 public:
  std::string_view ModelClassName() const override { return "TCaptionButtonAgent"; }
#if defined(CADRELLE_MODEL_CONFIG)
  // "OnCreate" clears DisplayValue.
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
#endif

 protected:
  void Initialize() override;
#if defined(CADRELLE_MODEL_CONFIG)
  // A user-made button (param Custom) takes its display params from its template item.
  void SetOwner(IBOMObjectOwner* owner) override;
#endif
};

class TWindowMenuAgent : public TAgent {
 protected:
  void Initialize() override;
};
class TMessageAgent : public TAgent {
 protected:
  void Initialize() override;
};
class TWMNCHitTestMessageAgent : public TAgent {
 protected:
  void Initialize() override;
};
class THotKeysAgent : public TAgent {
 protected:
  void Initialize() override;
};

// The order of caption buttons in a list: items without a true native_element are deleted;
// when any remaining item_index is out of range, the items are ordered by item_index (a
// missing one sorts last and keeps its place) and renumbered 0..n-1, except the item
// "SHOWDISABLEDBUTTONS".
void NormalizeCaptionButtonOrder(IBOMObject& list);

// Moves item to target's place in the item_index order: the items between shift by one
// towards item's old index. Nothing when either index is missing.
void MoveAgentItem(IBOMObject& list, IBOMObject& item, IBOMObject& target);
// Deletes the item from the list and closes the gap in item_index.
void DeleteAgentItem(IBOMObject& list, IBOMObject& item);

}  // namespace cadrelle
