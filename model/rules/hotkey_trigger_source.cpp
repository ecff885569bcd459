// A rule's hot-key trigger as a hot-key source of the center: the keys its agents hold
// themselves are registered with the program's own hot keys.
#include "model/rules/triggers.h"

#if defined(CADRELLE_MODEL_CENTER)

#include "model/options/options_paths.h"
#include "model/rules/param_values.h"

namespace cadrelle {

void THotKeysTrigger::SetOwner(IBOMObjectOwner* owner) {
  TTrigger::SetOwner(owner);
  if (!IsAttached() || registeredWith_) return;
  // The options attach before the rules, in the center's tree and after a reload alike.
  registeredWith_ = FindByPath(kHotKeysOptionsPath).Query<IHotkeysSourceList>();
  if (registeredWith_) registeredWith_->Register(this);
}

void THotKeysTrigger::ClearOwner() {
  if (RefPtr<IHotkeysSourceList> list = std::move(registeredWith_)) list->Unregister(this);
  TTrigger::ClearOwner();
}

RefPtr<IHotkeysSourceList> THotKeysTrigger::GetSourceList() { return registeredWith_; }

std::string THotKeysTrigger::GetParamName(std::string_view name) {
  // The id of a registration is stored only on the program's own items: a param on an agent
  // would go into the rule's text.
  return name == "handle" ? std::string() : std::string(name);
}

bool THotKeysTrigger::IsListEnabled(IBOMObject*) {
  if (!ParamBool(*this, "Enabled", false)) return false;
  RefPtr<IBOMObject> rule = FindByPath("../..");
  if (rule && !ParamBool(*rule, "Enabled", true)) return false;
  RefPtr<IBOMObject> options = FindByPath(kHotKeysOptionsPath);
  return options && ParamBool(*options, "Enabled", false);
}

RefPtr<IBOMObject> THotKeysTrigger::GetList(IBOMObject*) { return FindByPath("agents"); }

}  // namespace cadrelle

#endif
