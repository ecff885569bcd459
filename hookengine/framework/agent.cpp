#include "hookengine/framework/agent.h"

#include <cstdint>

#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/param_values.h"
#include "hookengine/framework/part_lifecycle.h"
#include "support/text/brace_lists.h"
#include "support/text/hex_text.h"

namespace cadrelle::hook {
namespace {

constexpr std::string_view kCaption = "Caption";

// Sets the flag for the scope of one nested call and restores it, also on an exception.
class NestedScope {
 public:
  explicit NestedScope(bool& flag) noexcept : flag_(flag) { flag_ = true; }
  ~NestedScope() { flag_ = false; }
  NestedScope(const NestedScope&) = delete;
  NestedScope& operator=(const NestedScope&) = delete;

 private:
  bool& flag_;
};

TActionKind ActionKindOf(std::string_view text) {
  if (SameTextAscii(text, "concrete")) return TActionKind::ak_ConcreteOperation;
  if (SameTextAscii(text, "show_ui")) return TActionKind::ak_ShowUI;
  return TActionKind::ak_NextOperation;
}

}  // namespace

void TEAAgent::InitParam(const std::string& name, const std::string& value) {
  TAbstractItem::InitParam(name, value);
  if (name == "action_name") {
    actionName_ = value;
  } else if (name == "action_kind") {
    actionKind_ = ActionKindOf(value);
  } else if (name == "operation_name") {
    operationName_ = value;
  } else if (name == "lag_enabled") {
    lagEnabled_ = ParamBool(Value(value), false);
  } else if (name == "lag_interval") {
    lagInterval_ = ParamInt(Value(value), 0);
  } else if (name == "combo_agent") {
    RebuildSubagents(value);
  } else if (!nestedSetParam_) {
    NestedScope nested(nestedSetParam_);
    SetParamValue(name, SameTextAscii(name, kCaption) ? Value(HexToAnsiBytes(value)) : Value(value));
  }
}

Value TEAAgent::GetParamValue(std::string_view name, const Value& defaultValue) {
  Value value;
  return params_.GetValue(name, value) ? value : defaultValue;
}

void TEAAgent::SetParamValue(std::string_view name, const Value& value) {
  if (!params_.ChangeValue(name, value)) params_.Add(name, value);
  if (nestedSetParam_) return;
  NestedScope nested(nestedSetParam_);
  InitParam(std::string(name), ParamText(value));
}

int TEAAgent::GetLagInterval() {
  if (lagInterval_ == -1) return -1;
  return lagEnabled_ ? lagInterval_ : 0;
}

std::string TEAAgent::GetParamString() {
  std::string text;
  std::string name;
  Value value;
  for (int i = 0; i < params_.Count(); ++i) {
    if (!params_.GetNameAndValue(i, name, value)) continue;
    const std::string plain = ParamText(value);
    std::optional<std::string> written;
    if (SameTextAscii(name, kCaption))
      written = AnsiBytesToHex(plain);
    else
      written = DescriptorValueText(plain);
    if (!written) continue;
    text += '\\';
    text += name;
    text += '=';
    text += *written;
  }
  return text;
}

RefPtr<IAgent> TEAAgent::CloneModified(std::string_view modifications) {
  std::string text = GetParamString();
  text += modifications;
  return CreateObjectOfClassAs<IAgent>(text, GetTypeName());
}

RefPtr<IWindowHandler> TEAAgent::WindowHandler() const {
  return owner_ ? owner_->GetWindowHandler() : nullptr;
}

RefPtr<IAction> TEAAgent::FindAction() const {
  if (!owner_) return nullptr;
  RefPtr<IActions> actions = owner_->GetActions();
  return actions ? actions->GetItems(ItemIndex(actionName_)) : nullptr;
}

void TEAAgent::Execute() {
  RefPtr<IAgent> self(this);  // an action may end the window's parts while it runs
  if (RefPtr<IAction> action = FindAction()) {
    switch (actionKind_) {
      case TActionKind::ak_NextOperation:
        action->ExecuteNextOperation(self);
        break;
      case TActionKind::ak_ConcreteOperation:
        action->ExecuteOperation(operationName_, self);
        break;
      case TActionKind::ak_ShowUI:
        action->ShowExtendedUI(
            static_cast<TUIContext>(ParamInt(GetParamValue("context", Value(0)), 0)), self);
        break;
    }
  }
  if (!subagents_) return;
  RefPtr<TEAAgents> subagents = subagents_;
  for (int i = 0; i < subagents->Count(); ++i)
    if (RefPtr<IAgent> subagent = subagents->GetItems(i)) subagent->Execute();
}

void TEAAgent::Init(const RefPtr<IItem>& owner) {
  owner_ = owner.Query<IWindowPartOwner>();
  MakePendingSubagents();
  if (subagents_) InitParts(*subagents_, owner);
}

void TEAAgent::Bind() {
  bound_ = true;
  if (RefPtr<IAction> action = FindAction()) {
    observed_ = action->GetPublisher();
    if (observed_) observed_->Attach(RefPtr<IEAObserver>(this));
  }
  const std::int32_t id = ParamInt(GetParamValue("agent_id", Value(0)), 0);
  if (id != 0) {
    if (RefPtr<IWindowHandler> handler = WindowHandler()) {
      handler->RegisterSpecialAgent(RefPtr<IAgent>(this), static_cast<std::uintptr_t>(id));
      specialRegistered_ = true;
    }
  }
  if (subagents_) BindParts(*subagents_);
}

void TEAAgent::Unbind() {
  if (subagents_) UnbindParts(*subagents_);
  if (specialRegistered_) {
    specialRegistered_ = false;
    if (RefPtr<IWindowHandler> handler = WindowHandler()) handler->UnregisterSpecialAgent(this);
  }
  if (RefPtr<IPublisher> observed = std::move(observed_)) observed->Detach(this);
  observed_.reset();
  bound_ = false;
}

void TEAAgent::AttachWindow() {
  attached_ = true;
  if (!subagents_) return;
  for (int i = 0; i < subagents_->Count(); ++i)
    if (RefPtr<IAgent> subagent = subagents_->GetItems(i)) subagent->AttachWindow();
}

void TEAAgent::DetachWindow() {
  if (subagents_) DetachParts(*subagents_);
  attached_ = false;
}

void TEAAgent::Done() {
  if (subagents_) DoneParts(*subagents_);
  params_.Clear();
  observed_.reset();
  owner_.reset();
}

void TEAAgent::RebuildSubagents(const std::string& text) {
  TearDownSubagents();
  TTwoArrayOfAnsiString pairs;
  SplitNameValueList(text, pairs, '\\', '=');
  if (!pairs.empty() && !subagents_) subagents_ = MakeRef<TEAAgents>();
  pendingSubagents_.clear();
  for (const auto& pair : pairs)
    if (pair.name == "agent") pendingSubagents_.push_back(pair.value);
  if (!owner_ || !subagents_) return;  // made at Init, when the trigger is known
  MakePendingSubagents();
  // A change at run time brings the new sub-agents to the stage the agent is at.
  const RefPtr<IItem> owner = owner_;
  InitParts(*subagents_, owner);
  if (bound_) BindParts(*subagents_);
  if (attached_) {
    for (int i = 0; i < subagents_->Count(); ++i)
      if (RefPtr<IAgent> subagent = subagents_->GetItems(i)) subagent->AttachWindow();
  }
}

void TEAAgent::TearDownSubagents() {
  if (!subagents_) return;
  while (subagents_->Count() > 0) {
    const int last = subagents_->Count() - 1;
    if (RefPtr<IAgent> subagent = subagents_->GetItems(last)) {
      if (subagent->IsAttached()) subagent->DetachWindow();
      subagent->Unbind();
      subagent->Done();
    }
    subagents_->Delete(last);
  }
}

void TEAAgent::MakePendingSubagents() {
  if (pendingSubagents_.empty() || !subagents_) return;
  RefPtr<ITrigger> trigger = owner_.Query<ITrigger>();
  const std::string defaultType = trigger ? trigger->GetDefaultAgentType() : std::string();
  for (const std::string& text : pendingSubagents_) {
    std::string type;
    GetListValue(text, "type", '\\', '=', type);
    if (type.empty()) type = defaultType;
    if (type.empty()) continue;
    subagents_->Add(CreateObjectOfClassAs<IAgent>(text, type));
  }
  pendingSubagents_.clear();
}

}  // namespace cadrelle::hook
