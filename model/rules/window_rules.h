#pragma once
// Window rules and their list: matching a window, the weight of a rule and the order of rules
// (heavier first, then by the texts of the criteria, then by list position).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/rules/model_base.h"

#if defined(CADRELLE_MODEL_CENTER)
#include "model/rules/shared_rule_texts.h"
#include "support/publication/packaged_objects.h"
#endif

namespace cadrelle {

class RuleSearchIndex;

class TWindowRule : public TEnabledItem,
                    public virtual IWindowRule
#if defined(CADRELLE_MODEL_CENTER)
    ,
                    public virtual IPackagedObject
#endif
{
 public:
  std::string_view ModelClassName() const override { return "TWindowRule"; }
#if defined(CADRELLE_MODEL_CENTER)
  // The rule's parameter text, built once and then kept: the hex name, every enabled action,
  // every enabled trigger (docs/rule-publication.md).
  std::string BuildParamText() { return CompiledText().Whole(); }
  // Builds and keeps the text, then frees the actions and triggers: the rule keeps its params,
  // its conditions and the text. With shared texts, a rule whose actions and triggers are its
  // templates' as loaded takes their pairs from the texts (or gives them, as the first).
  void Compile(SharedRuleTexts* shared = nullptr);
  // Whether the rule attached without its templates' actions and triggers (TWindowRules): its
  // Compile then takes their pairs and the extra params from a rule compiled before it.
  bool LeftActionsAndTriggersUnmade() const noexcept { return leftUnmade_; }
  // Whether the rule's actions alone are its templates' as loaded: with shared texts, Compile
  // takes their pairs from a rule compiled before it and builds its trigger pairs.
  bool TakesSharedActionPairs() const noexcept { return actionsAsTemplates_ && !triggersAsTemplates_; }
  // Adds "name=value;" to the extra parameter list (the items actions give the rule).
  void AddExtraParam(std::string_view name, std::string_view value);
  const std::string& ExtraParams() const noexcept { return extraParams_; }
  // A record of kind 2: name, text, its CRC, the extra list, and the enabled criteria of
  // "DefaultCondition" as its children.
  void Pack(PackCursor& cursor) override;
  std::size_t GetPackedSize() override;
  // The record's own part, its header and strings: the part before its criteria. PackOwnPart
  // writes it at the cursor and returns the record's start; its count and sizes are the
  // caller's to set once the criteria are written.
  virtual std::size_t PackOwnPart(PackCursor& cursor);
  virtual std::size_t PackedOwnSize();
#endif
  // Any enabled condition of "conditions" matches.
  bool Matches(const TWindowInfo& info) override;
  // The weights of the criteria of the condition "DefaultCondition" (only that one counts).
  int32_t GetWeight() override;
  int32_t Compare(IWindowRule* other) override;
#if defined(CADRELLE_MODEL_CONFIG)
  // "UpdateCriterions", "StoreContext", "RestoreContext" (to the criteria of
  // "DefaultCondition"), "RestoreToDefault", "CopyRuleSettings", "OnCreate", and
  // "EditListItem": the rule's settings window through "/UI" (-2 without one).
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  std::wstring GetMultiSelectionName() override;
#endif

 protected:
#if defined(CADRELLE_MODEL_CONFIG)
  // "unshown_settings" (not stored): the sentence the rule's window shows about the settings
  // it cannot show (UnshownSettings), empty when there are none.
  void AfterAttach() override;
#endif
  // Type and tag, and the structure of a new rule (ApplyPredefinedStructure).
  void Initialize() override;
  // Links and applies the rule's structure template ("WindowRulePredefinedStructure").
  virtual void ApplyPredefinedStructure();
  // The center loads no children (conditions, actions, triggers) of a disabled rule.
  void LoadChildren(IHierStorage* storage) override;
#if defined(CADRELLE_MODEL_CENTER)
  // Whether the document left the actions and triggers as the templates made them.
  void AfterLoad(IHierStorage* storage) override;
  // In a list that lets it (TWindowRules::LetsRuleLeaveUnmade), a rule that keeps its templates'
  // actions and triggers attaches without making them; otherwise it attaches everything and, as
  // the first of its templates, tells the list whether later ones may.
  void AttachChildren() override;
  // A change below the actions or triggers ends their sameness with the templates.
  void HandleChange(std::string_view path, IBOMObject* source, std::string_view senderName,
                    IBOMObject* sender, const Value& value) override;
  // The text as the rule's kind writes it.
  virtual std::string MakeParamText();
  // Where the pairs of a rule text lie: the name pair's length, then, counted from its end, the
  // action pairs' length and each trigger's pair (SharedRuleTexts::Texts).
  struct RuleTextLayout {
    std::size_t namePairSize = 0;
    std::size_t actionPairsSize = 0;
    std::vector<SharedRuleTexts::Texts::TriggerPair> triggerPairs;
  };
  // The text of the rule proper: name, actions, triggers; with a layout, also where they lie.
  std::string MakeRuleText(RuleTextLayout* layout = nullptr);
  // The text and its CRC-32, which every publication packs as they are. A rule that takes its
  // action and trigger pairs from SharedRuleTexts holds its name pair and the pairs' one copy,
  // which all such rules share: copied into each, the pairs of a thousand rules were 2.4 MB of
  // fresh heap for every publication.
  struct CompiledParamText {
    std::string head;
    std::shared_ptr<const std::string> sharedTail;
    std::uint32_t crc = 0;
    std::string_view Tail() const noexcept { return sharedTail ? std::string_view(*sharedTail) : std::string_view(); }
    std::size_t Size() const noexcept { return head.size() + Tail().size(); }
    std::string Whole() const { return std::string(head).append(Tail()); }
  };
  const CompiledParamText& CompiledText(SharedRuleTexts* shared = nullptr);

 private:
  // The rule text with the action and trigger pairs of the shared texts (kept there by the
  // first rule of its templates, which builds its own).
  CompiledParamText SharedRuleText(SharedRuleTexts& shared);
  // The name pair, then the pairs the texts hold, not copied.
  CompiledParamText WithSharedPairs(const SharedRuleTexts::Texts& texts);
  // The name pair, the action pairs the texts hold, then the rule's own trigger pairs: the text
  // of a rule whose actions alone are its templates'.
  CompiledParamText WithSharedActionPairs(const SharedRuleTexts::Texts& texts);
  // "window_rule_name" and the hex name: the pair every rule text starts with.
  std::string NamePair();
  // The text, the extra params and the end of the unmade actions and triggers, from the shared
  // texts; false (nothing changed) when they hold none for the rule's templates or one of them
  // was made since the attach.
  bool CompileFromSharedTexts(const SharedRuleTexts& shared);
  // The actions and triggers the rule left unmade at attach, made now (and attached).
  void MakeLeftItems();

  std::optional<CompiledParamText> paramText_;
  std::string extraParams_;
  // A loaded element of the rule named a child other than its conditions, or other than its
  // conditions and triggers (sticky over the loads of one rule: its own storage, a partial load,
  // the element).
  bool loadedOwnChildren_ = false;
  bool loadedOwnActions_ = false;
  // Loaded with the actions, and with the triggers, of its templates, and not changed below them
  // since. Apart because a document that switches an agent on names only a trigger: its action
  // pairs are still those of the rules that keep both.
  bool actionsAsTemplates_ = false;
  bool triggersAsTemplates_ = false;
  bool KeepsTemplatesActionsAndTriggers() const noexcept { return actionsAsTemplates_ && triggersAsTemplates_; }
  // The trigger items its loads named (by name), or all of them where a load named the list
  // otherwise or a change reached below it: the rest are its templates' too.
  std::vector<std::string> ownTriggers_;
  bool ownTriggersUnknown_ = false;
  // Whether the rule's trigger of that name is its templates' as loaded (ownTriggers_).
  bool TriggerAsTemplates(std::string_view name) const noexcept;
  // Attached with its templates' actions and triggers unmade, and not compiled since.
  bool leftUnmade_ = false;
#endif
};

class TWindowRules : public TModelBaseObject {
 public:
  std::string_view ModelClassName() const override { return "TWindowRules"; }
  // The rules compiled for FindBestRule, kept until anything in the object model changes.
  const RuleSearchIndex& SearchIndex();
#if defined(CADRELLE_MODEL_CENTER)
  // While the list attaches its rules in a root that shares rule texts: whether a rule that keeps
  // the actions and triggers of these templates may attach without making them. It may once an
  // enabled rule of the same templates attached before it with them made and holds no hot key
  // of its own in them: that rule's text and extra params are what such a rule takes when
  // compiled, while a key of its own is registered only from an attached trigger.
  bool LetsRuleLeaveUnmade(const IBOMObject* structure, const IBOMObject* stored) const noexcept;
  // An enabled rule that keeps its templates' actions and triggers attached with them made.
  void NoteRuleMadeWhole(const IBOMObject* structure, const IBOMObject* stored, bool ownHotKeys);
#endif
#if defined(CADRELLE_MODEL_CONFIG)
  // "RestoreToDefault" and "CopyRuleSettings" are offered for rules (the latter only with
  // another rule to copy from).
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  // The list a list command acts on: the sender when it is an edit of the rules (a window's
  // shadow of the list, or a view of it), the edit whose rule the sender is, else the rules.
  RefPtr<IUIList> GetListFor(IUIElement* sender) override;
  // new_window_rule_prefix ("Window rule").
  std::string GetNewItemBaseName() override;
  // "AddListItem" with AutoOpenWindow: the new rule is made inside its own settings window
  // (the open one is brought up instead); -2 without "/UI" or the window. Every other command
  // as the list does; one that changed an edit of the rules numbers the edit's rules.
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  std::wstring GetMultiSelectionName() override;
  // The name three times, the third followed by the criteria texts of "DefaultCondition".
  void GetSearchableItemInfo(IUIList* list, int index, TSearchableItemInfo& info) override;
  // The rule list shows the rules by item_index: after every addition, deletion or move the
  // rules are numbered by their places again (NumberRules).
  RefPtr<IUIElement> AddItem(IUIElement* item) override;
  void DeleteItem(IUIElement* item) override;
  void MoveItem(IUIElement* item, IUIElement* placeItem) override;
#endif

 protected:
  void Initialize() override;
  // The center numbers the rules in load order (item_index) and sorts them into rule order;
  // the configuration program only numbers them (NumberRules).
  void AfterAttach() override;
#if defined(CADRELLE_MODEL_CENTER)
  // Attaches the rules with the templates noted as they come (LetsRuleLeaveUnmade).
  void AttachContent() override;
#endif

 private:
  std::shared_ptr<const RuleSearchIndex> searchIndex_;
#if defined(CADRELLE_MODEL_CENTER)
  struct TemplatesAttached {
    const IBOMObject* structure;
    const IBOMObject* stored;
    bool leaveUnmade;
  };
  // The templates of the rules attached so far, while the rules attach; a list searched in
  // order, as SharedRuleTexts: a document's rules name a handful of templates.
  std::vector<TemplatesAttached> templatesAttached_;
  bool notingTemplates_ = false;
#endif
};

// What orders a rule, gathered once so that sorting and searching compare without walking
// paths again: the weight, the three criteria of "DefaultCondition" with their weights, and
// the list position.
struct RuleOrderKey {
  int32_t weight = 0;
  RefPtr<ICriterion> criteria[3];  // caption, class, file: the order ties are broken in
  int32_t criterionWeights[3] = {0, 0, 0};
  std::optional<int32_t> itemIndex;
};
RuleOrderKey MakeRuleOrderKey(IBOMObject& rule);
// Negative when the first rule goes before the second.
int32_t CompareRuleOrder(const RuleOrderKey& rule, const RuleOrderKey& other);

// The best enabled rule of the list (a "window_rules" node) for the window, or null: the
// matching rule that goes first, the earlier one on a tie. The file name is upper-cased for
// the search. A TWindowRules list keeps its rules compiled between searches
// (rule_search_index.h); any other node's rules are compiled for the one search.
RefPtr<IWindowRule> FindBestRule(IBOMObject& rules, const TWindowInfo& info);

#if defined(CADRELLE_MODEL_CONFIG)
// The icon description of a picked window that "UpdateCriterions" gives a rule
// (GetWindowIconDescription unless replaced; empty: the UI's EmptyRuleIcon is used).
using WindowIconDescriber = std::string (*)(HWND window);
void SetWindowIconDescriber(WindowIconDescriber describer) noexcept;

// Search texts of a list item: its name three times, the third followed by " " and the text of
// every item of the criteria list at criteriaPath below it.
void RuleSearchInfo(IUIList* list, int index, std::string_view criteriaPath,
                    TSearchableItemInfo& info);
#endif

// Sets item_index of every rule of the list to its position and sorts the list into rule order.
void NumberAndSortRules(IBOMObject& rules);
// Sets item_index of every rule of the list to its position, where it differs, as a param that
// is never saved (the document's order is the list's; the center numbers the rules again as it
// loads them). With notify, every rule whose number changes or comes is told (SetParam), so
// that a list showing the rules by item_index sorts again; without, a rule that has no number
// gets it silently (as the list attaches: numbering changes nothing the user made).
void NumberRules(IBOMObject& rules, bool notify);

}  // namespace cadrelle
