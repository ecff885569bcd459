#pragma once
// The root of the window-rule model, "/BL": the specific rules ("window_rules") and the default
// rule, kept in the user's rules file. The configuration program saves it on request and then
// tells the center that the rules changed. In the center it also holds the system exclusions,
// turns the rules into their parameter texts and packs them for every publication.
#include <string_view>
#include <vector>

#include "model/rules/model_base.h"

#if defined(CADRELLE_MODEL_CENTER)
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "support/publication/packaged_objects.h"
#endif

namespace cadrelle {

#if defined(CADRELLE_MODEL_CENTER)
class TWindowRule;
#endif

class TDorvelWindows : public TModelBaseObject
#if defined(CADRELLE_MODEL_CENTER)
    ,
                       public virtual IRuleRoot,
                       public virtual IPackagedObject
#endif
{
 public:
  std::string_view ModelClassName() const override { return "TDorvelWindows"; }
#if defined(CADRELLE_MODEL_CENTER)
  // Compiles every enabled rule (last to first) and drops the disabled ones, then compiles
  // the default rule. Rules loaded with their templates' actions and triggers share the pairs
  // of those (SharedRuleTexts).
  void ApplyRules() override;
  // Without sharing every rule builds its text from its own actions and triggers: what the
  // shared texts are checked against. Set before the root attaches, it also makes every rule's
  // actions and triggers at attach (TWindowRules::LetsRuleLeaveUnmade).
  void ShareRuleTexts(bool share) noexcept { shareRuleTexts_ = share; }
  bool SharesRuleTexts() const noexcept { return shareRuleTexts_; }
  // The triggers every rule gets from the options: the rule-settings window-menu items and
  // the re-apply hot key (docs/rule-publication.md). Built once per attach.
  std::string GetGlobalTriggerText();
  // A record of kind 1: the skin descriptor, the global trigger text, then the enabled system
  // exclusions, the enabled rules in rule order, and (when the default rule is enabled) its
  // enabled exclusions and the default rule. A publication sizes, then packs: the walk that
  // sizes keeps what it read (the records, the criteria's texts and modes), which the packing
  // that follows writes when nothing in the object model changed in between, instead of
  // walking the rules' params and lists again.
  void Pack(PackCursor& cursor) override;
  std::size_t GetPackedSize() override;
#endif
#if defined(CADRELLE_MODEL_CONFIG)
  // "SaveSettings" saves the root into its own storage file; the center is told unless the
  // command carries no_center_notify, in which case the command gets reload_flags as the sign
  // that the rules were saved. Any other command goes to the rules list.
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  // "SaveSettings" is enabled when there is something to save; other commands ask the rules
  // list.
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  bool CanSaveSettings() { return IsModified(); }
  // The save wrote the file: the center reloads when it was asked to and is running.
  void ClearModified() override;
#endif

 protected:
  // Creates "window_rules" and "DefaultWindowRule".
  void Initialize() override;
#if defined(CADRELLE_MODEL_CENTER)
  // Reads the options of the global triggers and joins the rule dispatcher's packaged
  // objects ("/plugins/RuleDispatcher"); ClearOwner leaves them.
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;
#endif

 private:
#if defined(CADRELLE_MODEL_CONFIG)
  bool notifyCenter_ = false;
#else
  // The records below the root, in packing order.
  std::vector<RefPtr<IPackagedObject>> PackedChildren();

  // One record below the root as the sizing walk read it: a rule (kinds 2 and 3) or an exclusion
  // (kind 4) with its criteria, or an object of another class, packed by its own Pack. The nodes
  // are not held: the plan is written only while the object model's generation is the one it was
  // read at, and no node leaves its list without moving it.
  struct PlannedChild {
    IPackagedObject* object = nullptr;
    TWindowRule* rule = nullptr;
    IBOMObject* exclusion = nullptr;
    std::uint32_t firstCriterion = 0;  // its criteria: criteria[first, first + count)
    std::uint32_t criteria = 0;
  };
  // A criterion as the walk read it: its kind, mode and text (a span of the plan's texts), or
  // one of another class, packed by its own Pack.
  struct PlannedCriterion {
    IPackagedObject* object = nullptr;
    PackedKind kind = PackedKind::End;
    std::int32_t mode = 0;
    std::uint32_t textAt = 0;
    std::uint32_t textLength = 0;
  };
  // Small records and the texts in one string: a plan of one record of 80 bytes (a string each)
  // for each of 1,000 rules' 3,000 records took a block of 240 KB, which Wine's heap maps fresh
  // at every publication and unmaps when it is let go (docs/performance.md).
  struct PackingPlan {
    std::uint64_t generation = 0;
    std::vector<PlannedChild> children;
    std::vector<PlannedCriterion> criteria;
    std::string texts;
  };
  // Reads the records below the root into plan_; their packed size.
  std::size_t PlanChildren();
  // Writes plan_'s records when it is current; false (nothing written) when it is not.
  bool PackPlannedChildren(PackCursor& cursor, std::size_t record);

  std::mutex planLock_;
  std::optional<PackingPlan> plan_;

  struct GlobalTriggerOptions {
    bool ruleSettings = false;
    bool quickSettings = false;
    bool reapplyHotKey = false;
    std::string hotKey = "0";
  };
  GlobalTriggerOptions globalOptions_;
  std::optional<std::string> globalTriggerText_;
  RefPtr<IPackagedObjectRegistry> registry_;
  bool shareRuleTexts_ = true;
#endif
};

}  // namespace cadrelle
