#include "model/rules/rule_root.h"

#include "model/rules/kind_names.h"
#include "model/rules/model_consts.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "foundation/app/app_routines.h"
#endif

namespace cadrelle {

void TDorvelWindows::Initialize() {
  TModelBaseObject::Initialize();
  typeName_ = kRuleRootType;
  elementTag_ = kRuleRootType;
  AddNewChild(kWindowRulesType, "window_rules");
  AddNewChild(kDefaultWindowRuleType, "DefaultWindowRule");
#if defined(CADRELLE_MODEL_CENTER)
  // A damaged default rule or exclusion list costs only itself; the rules still run.
  isolateItemFailures_ = true;
#endif
}

#if defined(CADRELLE_MODEL_CONFIG)

void TDorvelWindows::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  TModelBaseObject::ExecuteCommand(command, sender);
  if (!command || command->GetHandled() != 0) return;
  if (command->GetName() != "SaveSettings") {
    if (RefPtr<IUIElement> rules = FindByPath("window_rules").Query<IUIElement>())
      rules->ExecuteCommand(command, sender);
    return;
  }
  const RefPtr<IBOMObject> keepAlive(this);
  notifyCenter_ = !command->HasParam("no_center_notify");
  Save(nullptr);
  command->SetHandled(-1);
  if (!notifyCenter_) command->AddParam("reload_flags", Value(), 0);
}

void TDorvelWindows::UpdateCommand(IUICommand* command, IUIElement* sender) {
  TModelBaseObject::UpdateCommand(command, sender);
  if (!command || command->GetHandled() != 0) return;
  if (command->GetName() == "SaveSettings") {
    command->SetEnabled(CanSaveSettings());
    command->SetHandled(-1);
  } else if (RefPtr<IUIElement> rules = FindByPath("window_rules").Query<IUIElement>()) {
    rules->UpdateCommand(command, sender);
  }
}

void TDorvelWindows::ClearModified() {
  if (notifyCenter_ && IsCenterInstanceActive()) SendCenterCommand(kCenterCommandReload, "");
  TModelBaseObject::ClearModified();
}

#endif

}  // namespace cadrelle
