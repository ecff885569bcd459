#pragma once
// A rule's triggers: when something happens to a matched window (a caption button, a window-menu
// item, a window message, a hot key, a mouse click on the frame). Each trigger holds the agents
// that run an action then.
#include <string>
#include <string_view>

#include "model/rules/model_base.h"
#if defined(CADRELLE_MODEL_CENTER)
#include "model/options/hotkeys_source.h"
#endif

namespace cadrelle {

class TTrigger : public TEnabledItem
#if defined(CADRELLE_MODEL_CENTER)
    ,
                 public virtual ICCItemWithParamString
#endif
{
 public:
  std::string_view ModelClassName() const override { return "TTrigger"; }
  // The type of the trigger's "agents" child.
  virtual std::string GetAgentsType();
#if defined(CADRELLE_MODEL_CENTER)
  // Enabled, and at least one enabled agent.
  bool IsEnabled() override;
  // Type name + "{", the params, the kind's extra params, the agents, "}"
  // (docs/rule-publication.md).
  std::string GetParamString() override;
  virtual std::string GetExtraParamText() { return {}; }
  // A pair "agent" for every enabled agent, in list order.
  virtual std::string GetAgentsParamText();
#endif

 protected:
  // Creates the child "agents" of GetAgentsType.
  void Initialize() override;
};

// The "triggers" child of a rule.
class TTriggers : public TModelNodeBase {
 protected:
  void Initialize() override;
};

class TCaptionButtonTrigger : public TTrigger {
 public:
  std::string_view ModelClassName() const override { return "TCaptionButtonTrigger"; }
  std::string GetAgentsType() override;
#if defined(CADRELLE_MODEL_CENTER)
  // The left-click menu settings of "/Options/CaptionButtons".
  std::string GetExtraParamText() override;
  // The agents by item_index (9999 last), then the toggle button's hint.
  std::string GetAgentsParamText() override;
#endif
#if defined(CADRELLE_MODEL_CONFIG)
  // buttons_shift: empty for 0, "+N" for a shift to the right, "-N" to the left.
  Value GetDisplayValue(IUIElement* sender) override;
#endif

 protected:
  void Initialize() override;
#if defined(CADRELLE_MODEL_CONFIG) == 0
  // The center draws the default skin when the rule asks for it: skin is emptied.
  void SetOwner(IBOMObjectOwner* owner) override;
#endif
};

class TWindowMenuTrigger : public TTrigger {
#if defined(CADRELLE_MODEL_CENTER)
 public:
  // The caption of the options submenu.
  std::string GetExtraParamText() override;
  // The agents in the order of "/Options/WindowMenu", then the others in list order.
  std::string GetAgentsParamText() override;
#endif

 protected:
  void Initialize() override;
};

// The triggers that only name their kind.
class TWMCreateMessageTrigger : public TTrigger {
 protected:
  void Initialize() override;
};
class TSCMinimizeMessageTrigger : public TTrigger {
 protected:
  void Initialize() override;
};
class TWMInActivateWindowMessageTrigger : public TTrigger {
 protected:
  void Initialize() override;
};

// The mouse-click and hot-key triggers follow their options list: enabled with it, and its
// user-made items (Custom) join the trigger's agents when the text is built.
class TWMNCHitTestMessageTrigger : public TTrigger {
#if defined(CADRELLE_MODEL_CENTER)
 public:
  bool IsEnabled() override;
  std::string GetAgentsParamText() override;
#endif

 protected:
  void Initialize() override;
};
// A rule's hot keys. In the center the trigger is a hot-key source of "/Options/HotKeys" while
// it is attached, so the center registers the keys its agents hold themselves.
class THotKeysTrigger : public TTrigger
#if defined(CADRELLE_MODEL_CENTER)
    ,
                        public virtual IHotkeysSource
#endif
{
#if defined(CADRELLE_MODEL_CENTER)
 public:
  bool IsEnabled() override;
  std::string GetAgentsParamText() override;

  // --- IHotkeysSource: the items are the agents ---
  RefPtr<IHotkeysSourceList> GetSourceList() override;
  // The names are the agents' own; they have no run-time handle.
  std::string GetParamName(std::string_view name) override;
  // The trigger, its rule and the program's hot keys are all on.
  bool IsListEnabled(IBOMObject* list) override;
  RefPtr<IBOMObject> GetList(IBOMObject* object) override;
#endif

 protected:
  void Initialize() override;
#if defined(CADRELLE_MODEL_CENTER)
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  RefPtr<IHotkeysSourceList> registeredWith_;
#endif
};

// The caption-button shift as the settings list shows it.
std::string ButtonsShiftText(IBOMObject& trigger);

}  // namespace cadrelle
