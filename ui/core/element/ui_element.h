#pragma once
// The base of every object the model-driven UI works with: an object-model node that tells
// listeners (sessions) of its param changes once it has finished attaching, finds elements by
// path and answers commands sent to it. Only what dataflows rely on lives here so far; lists,
// list commands and display values of lists join it as the UI element grows.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/objectmodel/bom_object.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

class TUIElement : public TBOMObject, public virtual IUIElement {
 public:
  RefPtr<IUIElement> FindElement(std::string_view path) override;
  // Handles "uigetdisplayvalue": the sender's "DisplayValue" := GetDisplayValue(sender).
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  // Sessions are not counted references: a session removes itself before it goes (dataflows
  // and converters do so when detached and when destroyed), so a reader bound to its own
  // control makes no reference cycle.
  void AddSession(IUIElementSession* session) override;
  void RemoveSession(IUIElementSession* session) override;
  void NotifySessions(std::string_view name, const Value& value) override;

  // The sender's "DisplayValue"; empty without a sender.
  virtual Value GetDisplayValue(IUIElement* sender);

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue,
                    const Value& newValue) override;
  void AfterAttach() override;

 private:
  std::vector<IUIElementSession*> sessions_;
  bool sessionsActive_ = false;
};

// Creates a command of the type text ("bomuicommand" normally) named by the command name and
// runs it through the element's ExecuteCommand; returns it so that the caller can read its
// handled value. Null when the element is null, the name empty or the type not registered.
RefPtr<IUICommand> ExecuteNamedCommand(IUIElement* element, IUIElement* sender,
                                       std::string_view commandName,
                                       std::string_view commandType = "bomuicommand");

}  // namespace cadrelle
