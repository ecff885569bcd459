#include "ui/core/element/ui_element.h"

#include <algorithm>

namespace cadrelle {

void TUIElement::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "bomuielement";
  contentItemType_ = "bomuielement";
}

RefPtr<IUIElement> TUIElement::FindElement(std::string_view path) {
  return FindByPath(path).Query<IUIElement>();
}

Value TUIElement::GetDisplayValue(IUIElement* sender) {
  return sender ? sender->GetParamDef("DisplayValue", Value()) : Value();
}

void TUIElement::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  if (!command || !sender) return;
  if (command->GetName() == "uigetdisplayvalue") {
    sender->SetParam("DisplayValue", GetDisplayValue(sender));
    command->SetHandled(-1);
  }
}

void TUIElement::AddSession(IUIElementSession* session) {
  if (!session) return;
  sessions_.push_back(session);
  RefPtr<IUIElementSession> keep(session);
  session->SessionParamChanged("", Value());
}

void TUIElement::RemoveSession(IUIElementSession* session) {
  auto it = std::find(sessions_.begin(), sessions_.end(), session);
  if (it != sessions_.end()) sessions_.erase(it);
}

void TUIElement::NotifySessions(std::string_view name, const Value& value) {
  // A session's flow may add or remove sessions (its own or others'), so the list is walked on
  // a copy and each entry is asked only while it is still registered.
  const std::vector<IUIElementSession*> snapshot = sessions_;
  for (IUIElementSession* session : snapshot) {
    if (std::find(sessions_.begin(), sessions_.end(), session) == sessions_.end()) continue;
    RefPtr<IUIElementSession> keep(session);
    session->SessionParamChanged(name, value);
  }
}

void TUIElement::ParamChanged(std::string_view name, const Value& oldValue,
                              const Value& newValue) {
  TBOMObject::ParamChanged(name, oldValue, newValue);
  if (sessionsActive_) NotifySessions(name, oldValue);
}

void TUIElement::AfterAttach() {
  TBOMObject::AfterAttach();
  sessionsActive_ = true;
}

RefPtr<IUICommand> ExecuteNamedCommand(IUIElement* element, IUIElement* sender,
                                       std::string_view commandName,
                                       std::string_view commandType) {
  if (!element || commandName.empty()) return nullptr;
  RefPtr<IUICommand> command = CreateBOMObject(commandType, commandName).Query<IUICommand>();
  if (!command) return nullptr;
  RefPtr<IUIElement> keep(element);
  element->ExecuteCommand(command.get(), sender);
  return command;
}

}  // namespace cadrelle
