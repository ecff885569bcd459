#include "ui/core/undo/ui_context_services.h"

#include "foundation/log/event_log.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

namespace {

UIContextServices DefaultServices() {
  UIContextServices s;
  s.captureContext = [](IUIElement*, bool) { return std::string(); };
  s.applyContext = [](IUIElement*, std::string_view) {};
  s.asWindow = [](IBOMObject* object) {
    return RefPtr<IUIElement>(dynamic_cast<IUIElement*>(object));
  };
  s.windowElement = [](IUIElement* window) -> RefPtr<IUIElement> {
    if (!window) return nullptr;
    return window->GetParamDef("UIElement", Value()).Query<IUIElement>();
  };
  s.logEvent = [](std::string_view line) {
    if (IsEventLoggerEnabled()) AppendInitErrorLog(line);
  };
  return s;
}

}  // namespace

UIContextServices& GetUIContextServices() {
  static UIContextServices services = DefaultServices();
  return services;
}

void ResetUIContextServices() { GetUIContextServices() = DefaultServices(); }

}  // namespace cadrelle
