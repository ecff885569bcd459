#include "model/rules/triggers.h"

#include "model/rules/kind_names.h"
#include "model/rules/param_values.h"
#if defined(CADRELLE_MODEL_CENTER)
#include "foundation/skins/skin_pool.h"
#include "support/text/encoding.h"
#endif

namespace cadrelle {

std::string TTrigger::GetAgentsType() { return std::string(kAgentsType); }

void TTrigger::Initialize() {
  TEnabledItem::Initialize();
  typeName_.clear();
  elementTag_ = "trigger";
  AddNewChild(GetAgentsType(), "agents");
}

void TTriggers::Initialize() {
  TModelNodeBase::Initialize();
  typeName_ = kTriggersType;
  elementTag_ = kTriggersType;
  contentItemType_.clear();
  contentItemTag_ = "trigger";
}

std::string TCaptionButtonTrigger::GetAgentsType() {
  return std::string(kCaptionButtonAgentsType);
}

void TCaptionButtonTrigger::Initialize() {
  TTrigger::Initialize();
  typeName_ = kCaptionButtonTriggerType;
  AddParam("buttons_shift", Value(int32_t{0}), kParamPersistable);
  AddParam("skin", Value(""), kParamPersistable);
  AddParam("use_default_skin", Value(true), kParamPersistable);
  AddParam("toggle_button", Value(false), kParamPersistable);
  AddParam("vertical_shift_enabled", Value(false), kParamPersistable);
  AddParam("vertical_shift_mode", Value("1"), kParamPersistable);
  AddParam("vertical_buttons_shift", Value(int32_t{0}), kParamPersistable);
}

std::string ButtonsShiftText(IBOMObject& trigger) {
  const int32_t shift = ParamInt(trigger, "buttons_shift", 0);
  if (shift == 0) return {};
  return shift > 0 ? "+" + std::to_string(shift) : std::to_string(shift);
}

#if defined(CADRELLE_MODEL_CONFIG)
Value TCaptionButtonTrigger::GetDisplayValue(IUIElement*) { return Value(ButtonsShiftText(*this)); }
#else
void TCaptionButtonTrigger::SetOwner(IBOMObjectOwner* owner) {
  TTrigger::SetOwner(owner);
  if (ParamBool(*this, "use_default_skin", true)) SetParam("skin", Value(""));
#if defined(CADRELLE_MODEL_CENTER)
  // The skin is published with the rules: the pool loads it now.
  if (TSkinManagerPool* pool = CenterSkinPool()) pool->GetManager(AnsiToWide(ParamText(*this, "skin")));
#endif
}
#endif

void TWindowMenuTrigger::Initialize() {
  TTrigger::Initialize();
  typeName_ = kWindowMenuTriggerType;
}
void TWMCreateMessageTrigger::Initialize() {
  TTrigger::Initialize();
  typeName_ = kWMCreateMessageTriggerType;
}
void TSCMinimizeMessageTrigger::Initialize() {
  TTrigger::Initialize();
  typeName_ = kSCMinimizeMessageTriggerType;
}
void TWMInActivateWindowMessageTrigger::Initialize() {
  TTrigger::Initialize();
  typeName_ = kWMInActivateMessageTriggerType;
}
void TWMNCHitTestMessageTrigger::Initialize() {
  TTrigger::Initialize();
  typeName_ = kWMNCHitTestMessageTriggerType;
}
void THotKeysTrigger::Initialize() {
  TTrigger::Initialize();
  typeName_ = kHotKeysTriggerType;
}

}  // namespace cadrelle
