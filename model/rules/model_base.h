#pragma once
// The two common bases of the rule and options model. TModelBaseObject is what every model
// object shares: in the configuration program it is a UI element that records undo steps and
// logs edits and can follow params of other elements; in the center it is a plain node.
// TEnabledItem adds the switch Enabled.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/rules/model_build.h"
#include "model/rules/model_interfaces.h"
#include "model/rules/param_change_session.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "ui/core/undo/undo_interfaces.h"
#endif

namespace cadrelle {

class TModelBaseObject : public TModelNodeBase
#if defined(CADRELLE_MODEL_CONFIG)
    ,
                         public virtual IParamChangeSessionOwner
#endif
{
 public:
  // The class name in event-log lines ("TWindowRule").
  virtual std::string_view ModelClassName() const { return "TModelBaseObject"; }

#if defined(CADRELLE_MODEL_CONFIG)
  // Follows a param of another element: every change of it reaches SubscribedParamChanged
  // until this object is detached. The source is kept alive while followed.
  void Subscribe(IUIElement* source, std::string_view paramName) override;
  // Runs "OnSubscribedParamChanged" on this object's action (none without action_name).
  void SubscribedParamChanged(IUIElement* source, std::string_view paramName,
                              const Value& newValue, const Value& oldValue) override;
  std::size_t SubscriptionCount() const noexcept { return sessions_.size(); }

  // "AfterInit" from an agent: its action hears "OnAgentInitialized", unrecorded.
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  // The root element's engine ("/"), only while attached.
  RefPtr<IUIElement> GetUndoRedoEngine() override;
  // List edits of persistable, attached lists are recorded for undo before they are made.
  RefPtr<IUIElement> AddItem(IUIElement* item) override;
  void DeleteItem(IUIElement* item) override;
  void MoveItem(IUIElement* item, IUIElement* placeItem) override;
#endif

 protected:
  ~TModelBaseObject() override;
  void ClearOwner() override;
  // An object with an own storage file whose document names no version gets "8.15", written
  // as an attribute of the file's root. In the center such an object also registers with the
  // published list of versioned objects (config_versions.h).
  void LoadParams(IHierStorage* storage) override;
#if defined(CADRELLE_MODEL_CENTER)
  // With isolateItemFailures_ set, a child or content item that does not attach (it refuses,
  // or raises) is logged and taken out of this object, which attaches with the rest: one
  // damaged element of a document must not stop the center. Lists whose elements stand on
  // their own set it; objects whose parts depend on each other leave it off, so that a
  // damaged part takes its whole element (a rule, an exclusion) with it.
  void AttachChildren() override;
  void AttachContent() override;
  bool isolateItemFailures_ = false;
#endif
#if defined(CADRELLE_MODEL_CONFIG)
  // Changes of persistable or built-in params of a persistable, attached object are recorded
  // for undo; those of persistable params are also logged.
  void ParamChanged(std::string_view name, const Value& oldValue,
                    const Value& newValue) override;
#endif

 private:
  void StopSessions() noexcept;
#if defined(CADRELLE_MODEL_CONFIG)
  // The engine when list or param edits of this object are to be recorded; else null.
  RefPtr<IUIUndoRedoEngine> RecordingEngine();
  // The item after the given one, or the one before when it is last; null when alone.
  RefPtr<IUIElement> NeighbourOf(IUIElement* item);
#endif

#if defined(CADRELLE_MODEL_CONFIG)
  std::vector<RefPtr<TParamChangeSession>> sessions_;
#endif
};

// The version own storage files of the model get when their document names none.
inline constexpr std::string_view kModelFileVersion = "8.15";

class TEnabledItem : public TModelBaseObject, public virtual IEnabledItem {
 public:
  std::string_view ModelClassName() const override { return "TEnabledItem"; }
  // True when Enabled is missing (or unreadable).
  bool IsEnabled() override;
  // Through SetParam, so every rule of param changes applies.
  void SetEnabled(bool value) override;

 protected:
  void Initialize() override;
};

#if defined(CADRELLE_MODEL_CENTER)
// Attaches every item of the list to the owner in order; an item that does not attach (it
// refuses, or raises) is detached, reported with the reason and removed from the list.
void AttachItemsIsolated(TBOMObject& owner, IBOMCollection* items,
                         const std::function<void(IBOMObject& item, const std::string& reason)>& report);
#endif

// Writes "<class>;<path>;<event>;<arg>;<arg>..." (";-" without arguments) to the event log
// when the event logger is enabled.
void LogModelEvent(TModelBaseObject& object, std::string_view event,
                   std::initializer_list<std::string_view> args);
// The line LogModelEvent writes.
std::string FormatModelEvent(TModelBaseObject& object, std::string_view event,
                             std::initializer_list<std::string_view> args);

}  // namespace cadrelle
