#include "model/rules/model_base.h"

#include "foundation/log/event_log.h"
#include "model/rules/param_change_session.h"
#include "model/rules/param_values.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "model/rules/agent_action.h"
#endif

namespace cadrelle {

TModelBaseObject::~TModelBaseObject() { StopSessions(); }

void TModelBaseObject::StopSessions() noexcept {
#if defined(CADRELLE_MODEL_CONFIG)
  // Taken out of the field first: stopping tells the sources, whose code may reach back here.
  std::vector<RefPtr<TParamChangeSession>> sessions;
  sessions.swap(sessions_);
  for (auto& session : sessions) session->Stop();
#endif
}

void TModelBaseObject::ClearOwner() {
  StopSessions();
  TModelNodeBase::ClearOwner();
}

#if defined(CADRELLE_MODEL_CONFIG)

void TModelBaseObject::Subscribe(IUIElement* source, std::string_view paramName) {
  if (!source) return;
  auto session = MakeRef<TParamChangeSession>(this, source, paramName);
  sessions_.push_back(session);
  session->Start();
}

void TModelBaseObject::SubscribedParamChanged(IUIElement* source, std::string_view paramName,
                                              const Value& newValue, const Value& oldValue) {
  RefPtr<IUIElement> action = FindAgentAction(this).Query<IUIElement>();
  if (!action) return;
  RefPtr<IUICommand> command =
      CreateBOMObject("bomuicommand", "OnSubscribedParamChanged").Query<IUICommand>();
  if (!command) return;
  command->AddParam("SourceObject", Value(RefPtr<IUnknownLike>(source)), kParamPersistable);
  command->AddParam("ParamName", Value(std::string(paramName)), kParamPersistable);
  command->AddParam("OldValue", oldValue, kParamPersistable);
  command->AddParam("NewValue", newValue, kParamPersistable);
  const RefPtr<IBOMObject> keepAlive(this);
  action->ExecuteCommand(command.get(), this);
}

#endif

bool TEnabledItem::IsEnabled() { return ParamBool(*this, "Enabled", true); }

void TEnabledItem::SetEnabled(bool value) { SetParam("Enabled", Value(value)); }

void TEnabledItem::Initialize() {
  TModelBaseObject::Initialize();
  AddParam("Enabled", Value(true), kParamPersistable);
}

std::string FormatModelEvent(TModelBaseObject& object, std::string_view event,
                             std::initializer_list<std::string_view> args) {
  std::string line(object.ModelClassName());
  line += ';';
  line += object.GetPath();
  line += ';';
  line += event;
  if (args.size() == 0) {
    line += ";-";
  } else {
    for (std::string_view arg : args) {
      line += ';';
      line += arg;
    }
  }
  return line;
}

void LogModelEvent(TModelBaseObject& object, std::string_view event,
                   std::initializer_list<std::string_view> args) {
  if (!IsEventLoggerEnabled()) return;
  AppendInitErrorLog(FormatModelEvent(object, event, args), true);
}

}  // namespace cadrelle
