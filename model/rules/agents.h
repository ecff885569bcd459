#pragma once
// Agents: what a trigger does, naming the action of the rule it runs (action_name) and carrying
// the settings of that use of the action. Agents of a list are ordered by item_index, which
// moves and deletions keep dense; the content collection's own order is never changed.
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/rules/model_base.h"

namespace cadrelle {

class TAgent : public TEnabledItem
#if defined(CADRELLE_MODEL_CENTER)
    ,
               public virtual ICCAgent
#endif
{
 public:
  std::string_view ModelClassName() const override { return "TAgent"; }
#if defined(CADRELLE_MODEL_CENTER)
  // Enabled, and its action exists (FindAgentAction).
  bool IsEnabled() override;
  // "{", the params, the extra params, "}" (docs/rule-publication.md).
  std::string GetParamString() override;
  // The combined agents, the custom agent's operation, then the kind's own pairs. Raises
  // ERuleTextError for a custom agent whose operation cannot be found.
  virtual std::string GetExtraParamText();
  // The kind's own pairs.
  virtual std::string GetKindParamText() { return {}; }
#endif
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
  // "CopyFromOptionsItem" on the list, the item being the sender; order is item_index. A
  // sender from a window's edit of the list (its shadow, or its shadow's item) changes the
  // edit, so the window's Cancel takes the change back and its Apply saves it.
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
  // Only what the rules file can keep deleted: an item that the list's saved base (its
  // template's list) also has would come back at the next load, since a save records no
  // removals; items the user made, and others the base lacks, can go.
  virtual bool CanDeleteItem(IBOMObject& item);

 private:
  // The list a command works on: this list, or the window's edit of it that the sender is or
  // whose item the sender is.
  RefPtr<IUIList> EditedList(IUIElement* sender);
  // That list when the sender is one of its items; null otherwise.
  RefPtr<IUIList> ListOfItem(IUIElement* sender);
  // A user item from a template item (TemplatePath, TemplateName), numbered last.
  bool CreateNewElement(IUICommand& command, IUIList& list);
  // The list becomes a copy of the option list at ParamValue.
  bool CopyFromOptionsItem(IUICommand& command, IUIList& list);
  void AddCreatedItem(IUIList& list, RefPtr<IBOMObject> item);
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
#if defined(CADRELLE_MODEL_CENTER)
  // A template button (native_element) that is enabled: a separator by its Enabled alone.
  bool IsEnabled() override;
#endif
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
#if defined(CADRELLE_MODEL_CENTER)
 public:
  // A template item (native_element) that is enabled.
  bool IsEnabled() override;
#endif

 protected:
  void Initialize() override;
};
class TMessageAgent : public TAgent {
 protected:
  void Initialize() override;
};
// A mouse click on the frame: enabled by its item of "/Options/Mouse", which also gives the
// spot, the modifiers and the double click, while the agent itself is enabled too.
class TWMNCHitTestMessageAgent : public TAgent {
#if defined(CADRELLE_MODEL_CENTER)
 public:
  bool IsEnabled() override;
  std::string GetKindParamText() override;
#endif

 protected:
  void Initialize() override;
};
// A hot key. One that is enabled with a key of its own ("hotkey" with a key, set in the rule's
// window) runs with that key. Otherwise it is enabled by its item of
// "/Options/HotKeys" (a user-made one, Custom, as any agent), which gives the key. A template
// hot key runs what the caption button or window-menu item of the same name runs, with its
// key and params_to_override.
class THotKeysAgent : public TAgent {
 public:
  // The agent's own hot-key text when it names a key; empty when it has none ("0", "Win+0").
  std::string OwnKey();
  // Enabled with a key of its own: that key is in force, not the option item's.
  bool UsesOwnKey();
#if defined(CADRELLE_MODEL_CENTER)
  bool IsEnabled() override;
  std::string GetParamString() override;
  // The key in force: its own, else its option item's.
  std::string GetKindParamText() override;
#endif
#if defined(CADRELLE_MODEL_CONFIG)
  // A key typed in a window's edit that another rule, the program's own hot keys or another
  // program already hold is refused; "ExplainRefusal" says who holds it.
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
#endif

 protected:
  void Initialize() override;

 private:
#if defined(CADRELLE_MODEL_CONFIG)
  std::wstring refusal_;
#endif
};

#if defined(CADRELLE_MODEL_CENTER)
// A rule text that cannot be built (a custom agent whose operation is unknown); it leaves
// ApplyRules to the center application.
class ERuleTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The operation a custom agent runs when it names none: the default operation of the action
// of that name; empty for an action without one. level is set for the action that also
// takes a level.
struct CustomAgentDefault {
  std::string_view operation;
  std::string_view level;
};
CustomAgentDefault DefaultCustomOperation(std::string_view actionName) noexcept;
#endif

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
