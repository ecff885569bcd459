#include "model/tests/option_objects.h"

#include <mutex>

#include "model/options/options_base.h"
#include "model/options/options_registration.h"
#include "support/objects/class_registry.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "ui/core/commands/command_registration.h"
#include "ui/core/element/ui_element.h"
#endif

namespace cadrelle::optionstest {

void EnsureOptionClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!FindObjectClass("BOMOBJECT")) {
      RegisterObjectModelClasses(kConfigModel ? ObjectModelHost::Config : ObjectModelHost::Center);
    }
    if (!FindObjectClass("GENERALOPTIONS")) RegisterOptionsClasses();
#if defined(CADRELLE_MODEL_CONFIG)
    if (!FindObjectClass("uicontrolcommand")) {
      RegisterUIElementClasses();
      RegisterCommandClasses();
    }
#endif
  });
}

RefPtr<IBOMObject> MakeOption(std::string_view type, std::string_view name, Params params) {
  EnsureOptionClasses();
  RefPtr<IBOMObject> object = CreateBOMObject(type, name);
  if (!object) return nullptr;
  for (const auto& [param, value] : params) object->AddParam(param, value, kParamPersistable);
  return object;
}

RefPtr<IBOMObject> AddItem(const RefPtr<IBOMObject>& parent, RefPtr<IBOMObject> item) {
  if (auto node = parent.Query<TBOMObject>()) node->AddContentItem(item);
  return item;
}

RefPtr<IBOMObject> AddChild(const RefPtr<IBOMObject>& parent, RefPtr<IBOMObject> child) {
  auto node = parent.Query<TBOMObject>();
  if (!node) return child;
  node->GetChildren()->Add(child);
  if (node->IsAttached()) {
    if (auto slave = child.Query<IBOMObjectSlave>()) slave->Attach(node.get());
  }
  return child;
}

OptionsApp MakeOptionsApp() {
  OptionsApp result;
  result.app = MakeOption("object", "App");
  result.options = AddChild(result.app, MakeOption("Options", "Options"));
  return result;
}

void AttachRoot(const RefPtr<IBOMObject>& root) {
  if (auto slave = root.Query<IBOMObjectSlave>()) slave->Attach(nullptr);
}

#if defined(CADRELLE_MODEL_CONFIG)
RefPtr<IUICommand> MakeCommand(std::string_view name, Params params) {
  return MakeOption("bomuicommand", name, params).Query<IUICommand>();
}
#endif

}  // namespace cadrelle::optionstest
