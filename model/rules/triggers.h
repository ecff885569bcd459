#pragma once
// A rule's triggers: when something happens to a matched window (a caption button, a window-menu
// item, a window message, a hot key, a mouse click on the frame). Each trigger holds the agents
// that run an action then.
#include <string>
#include <string_view>

#include "model/rules/model_base.h"

namespace cadrelle {

class TTrigger : public TEnabledItem {
 public:
  std::string_view ModelClassName() const override { return "TTrigger"; }
  // The type of the trigger's "agents" child.
  virtual std::string GetAgentsType();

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

// The triggers that only name their kind.
class TWindowMenuTrigger : public TTrigger {
 protected:
  void Initialize() override;
};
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
class TWMNCHitTestMessageTrigger : public TTrigger {
 protected:
  void Initialize() override;
};
class THotKeysTrigger : public TTrigger {
 protected:
  void Initialize() override;
};

// The caption-button shift as the settings list shows it.
std::string ButtonsShiftText(IBOMObject& trigger);

}  // namespace cadrelle
