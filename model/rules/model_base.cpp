#include "model/rules/model_base.h"

#include "foundation/log/event_log.h"
#include "model/rules/config_versions.h"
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

void TModelBaseObject::LoadParams(IHierStorage* storage) {
  TModelNodeBase::LoadParams(storage);
  if (!HasOwnStorageFile()) return;
  if (!HasParam("version"))
    AddParam("version", Value(std::string(kModelFileVersion)), kParamPersistable | kParamAttribute);
#if defined(CADRELLE_MODEL_CENTER)
  if (RefPtr<ICCConfigVersions> versions = PublishedConfigVersions()) versions->RegisterVersionedObject(this);
#endif
}

#if defined(CADRELLE_MODEL_CENTER)

void AttachItemsIsolated(TBOMObject& owner, IBOMCollection* items,
                         const std::function<void(IBOMObject& item, const std::string& reason)>& report) {
  if (!items) return;
  for (int i = 0; i < items->Count();) {
    RefPtr<IBOMObject> item = items->GetItemI(i);
    auto* slave = InterfaceCast<IBOMObjectSlave>(item.get());
    std::string reason;
    if (!slave) {
      reason = "not an object node";
    } else {
      try {
        slave->Attach(&owner);
        if (!slave->IsAttached()) reason = "refused";
      } catch (const std::exception& e) {
        reason = e.what();
      } catch (...) {
        reason = "failed";
      }
    }
    if (reason.empty()) {
      ++i;
      continue;
    }
    if (slave && slave->IsAttached()) {
      try {
        slave->Detach();
      } catch (...) {
      }
    }
    if (report) report(*item, reason);
    items->Delete(Value(static_cast<int32_t>(i)));
  }
}

namespace {

void ReportNotAttached(TModelBaseObject& owner, IBOMObject& item, const std::string& reason) {
  LogModelEvent(owner, "ItemNotAttached", {item.GetName(), reason});
}

}  // namespace

void TModelBaseObject::AttachChildren() {
  if (!isolateItemFailures_) {
    TModelNodeBase::AttachChildren();
  } else if (attached_ && !IsChildrenEmpty()) {
    AttachItemsIsolated(*this, GetChildren().get(),
                        [this](IBOMObject& item, const std::string& reason) { ReportNotAttached(*this, item, reason); });
  }
}

void TModelBaseObject::AttachContent() {
  if (!isolateItemFailures_) {
    TModelNodeBase::AttachContent();
  } else if (attached_ && !IsContentEmpty()) {
    AttachItemsIsolated(*this, GetContent().get(),
                        [this](IBOMObject& item, const std::string& reason) { ReportNotAttached(*this, item, reason); });
  }
}

#endif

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

namespace {

// A value as the event log shows it; values without a text form show empty.
std::string LogText(const Value& value) {
  try {
    return value.ToAnsi();
  } catch (...) {
    return {};
  }
}

bool IsPersistableNode(IUIElement* item) {
  auto persist = RefPtr<IUIElement>(item).Query<IBOMPersistObject>();
  return persist && persist->IsPersistable();
}

}  // namespace

RefPtr<IUIElement> TModelBaseObject::GetUndoRedoEngine() {
  if (!IsAttached()) return nullptr;
  RefPtr<IUIElement> root = FindElement("/");
  if (!root || root.get() == static_cast<IUIElement*>(this)) return nullptr;
  return root->GetUndoRedoEngine();
}

RefPtr<IUIUndoRedoEngine> TModelBaseObject::RecordingEngine() {
  if (!IsPersistable() || !IsAttached()) return nullptr;
  return GetUndoRedoEngine().Query<IUIUndoRedoEngine>();
}

void TModelBaseObject::ParamChanged(std::string_view name, const Value& oldValue,
                                    const Value& newValue) {
  const uint8_t flags = GetParamFlags(name);
  if ((flags & (kParamPersistable | kParamBuiltIn)) != 0) {
    if (RefPtr<IUIUndoRedoEngine> engine = RecordingEngine()) {
      engine->RecordParamChange(this, name, newValue, oldValue);
      if (flags & kParamPersistable)
        LogModelEvent(*this, "ParamChanged", {name, LogText(oldValue), LogText(newValue)});
    }
  }
  TModelNodeBase::ParamChanged(name, oldValue, newValue);
}

RefPtr<IUIElement> TModelBaseObject::NeighbourOf(IUIElement* item) {
  RefPtr<IBOMCollection> items = GetContent();
  if (!items || !item) return nullptr;
  const int index = items->IndexOf(item->GetName());
  if (index < 0) return nullptr;
  if (index + 1 < items->Count()) return items->QueryItem<IUIElement>(index + 1);
  return index > 0 ? items->QueryItem<IUIElement>(index - 1) : nullptr;
}

RefPtr<IUIElement> TModelBaseObject::AddItem(IUIElement* item) {
  if (item && IsPersistableNode(item))
    if (RefPtr<IUIUndoRedoEngine> engine = RecordingEngine()) engine->RecordObjectAdded(this, item);
  return TModelNodeBase::AddItem(item);
}

void TModelBaseObject::DeleteItem(IUIElement* item) {
  if (item && IsPersistableNode(item))
    if (RefPtr<IUIUndoRedoEngine> engine = RecordingEngine())
      engine->RecordObjectDeleted(this, item, NeighbourOf(item).get());
  TModelNodeBase::DeleteItem(item);
}

void TModelBaseObject::MoveItem(IUIElement* item, IUIElement* placeItem) {
  if (item && IsPersistableNode(item))
    if (RefPtr<IUIUndoRedoEngine> engine = RecordingEngine())
      engine->RecordObjectMoved(this, item, placeItem, NeighbourOf(item).get());
  TModelNodeBase::MoveItem(item, placeItem);
}

void TModelBaseObject::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  TModelNodeBase::ExecuteCommand(command, sender);
  if (!command || !sender || command->GetName() != "AfterInit") return;
  RefPtr<IUIElement> action = FindAgentAction(sender).Query<IUIElement>();
  if (!action) return;
  // The action's own adjustments to a new agent are not steps the user can undo.
  RefPtr<IUIBaseUndoRedo> engine = sender->GetUndoRedoEngine().Query<IUIBaseUndoRedo>();
  if (engine) engine->Lock();
  try {
    ExecuteNamedCommand(action.get(), sender, "OnAgentInitialized");
  } catch (...) {
    if (engine) engine->Unlock();
    throw;
  }
  if (engine) engine->Unlock();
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
