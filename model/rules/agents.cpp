#include "model/rules/agents.h"

#include <optional>
#include <utility>
#include <vector>

#include "foundation/base/text_routines.h"
#include "foundation/objectmodel/object_names.h"
#include "foundation/templates/template_library.h"
#include "model/rules/agent_action.h"
#include "model/rules/kind_names.h"
#include "model/rules/model_consts.h"
#include "model/rules/param_values.h"

namespace cadrelle {

namespace {

constexpr std::string_view kItemIndex = kItemIndexParam;

std::optional<int32_t> AgentIndex(IBOMObject& item) {
  if (!item.HasParam(kItemIndex)) return std::nullopt;
  Value value;
  item.FindParam(kItemIndex, value);
  try {
    return value.ToInt32();
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

void SetAgentIndex(IBOMObject& item, int32_t index) {
  item.AddParam(kItemIndex, Value(index), kParamPersistable);
}

std::vector<RefPtr<IBOMObject>> Items(IBOMObject& list) {
  std::vector<RefPtr<IBOMObject>> items;
  if (RefPtr<IBOMCollection> content = list.GetContent()) {
    const int count = content->Count();
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) items.push_back(content->GetItemI(i));
  }
  return items;
}

// Through the node's own removal when it is one, so that an attached item is detached and the
// change is reported.
void RemoveItemAt(IBOMObject& list, int position) {
  if (auto* node = InterfaceCast<TBOMObject>(&list)) {
    node->RemoveContentItem(Value(int32_t{position}));
  } else if (RefPtr<IBOMCollection> content = list.GetContent()) {
    content->Delete(Value(int32_t{position}));
  }
}

}  // namespace

void NormalizeCaptionButtonOrder(IBOMObject& list) {
  RefPtr<IBOMCollection> content = list.GetContent();
  if (!content || content->Count() == 0) return;
  for (int i = content->Count() - 1; i >= 0; --i) {
    RefPtr<IBOMObject> item = content->GetItemI(i);
    if (!item || !ParamBool(*item, "native_element", false)) RemoveItemAt(list, i);
  }

  std::vector<RefPtr<IBOMObject>> order = Items(list);
  const int32_t count = static_cast<int32_t>(order.size());
  bool outOfRange = false;
  for (auto& item : order) outOfRange = outOfRange || AgentIndex(*item).value_or(-1) >= count;
  if (!outOfRange) return;

  // Selection sort that leaves an item without a usable index where the others push it.
  for (int32_t j = 0; j + 1 < count; ++j) {
    int32_t best = -1;
    int32_t bestIndex = 0;
    for (int32_t k = j; k < count; ++k) {
      const std::optional<int32_t> index = AgentIndex(*order[static_cast<std::size_t>(k)]);
      if (!index || *index >= count) continue;
      if (best < 0 || *index < bestIndex) {
        best = k;
        bestIndex = *index;
      }
    }
    if (best >= 0) std::swap(order[static_cast<std::size_t>(j)], order[static_cast<std::size_t>(best)]);
  }
  for (int32_t position = 0; position < count; ++position) {
    IBOMObject& item = *order[static_cast<std::size_t>(position)];
    if (!SameNameNoCase(item.GetName(), "SHOWDISABLEDBUTTONS")) SetAgentIndex(item, position);
  }
}

void MoveAgentItem(IBOMObject& list, IBOMObject& item, IBOMObject& target) {
  const std::optional<int32_t> from = AgentIndex(item);
  const std::optional<int32_t> to = AgentIndex(target);
  if (!from || !to) return;
  const int32_t low = std::min(*from, *to);
  const int32_t high = std::max(*from, *to);
  for (auto& other : Items(list)) {
    if (other.get() == &item) continue;
    const std::optional<int32_t> index = AgentIndex(*other);
    if (!index || *index < low || *index > high) continue;
    SetAgentIndex(*other, *from < *to ? *index - 1 : *index + 1);
  }
  SetAgentIndex(item, *to);
}

void DeleteAgentItem(IBOMObject& list, IBOMObject& item) {
  const RefPtr<IBOMObject> keepAlive(&item);
  RefPtr<IBOMCollection> content = list.GetContent();
  if (!content) return;
  const int position = content->IndexOf(item.GetName());
  if (position < 0 || content->GetItemI(position).get() != &item) return;
  if (const std::optional<int32_t> deleted = AgentIndex(item)) {
    for (auto& other : Items(list)) {
      if (other.get() == &item) continue;
      const std::optional<int32_t> index = AgentIndex(*other);
      if (index && *index > *deleted) SetAgentIndex(*other, *index - 1);
    }
  }
  RemoveItemAt(list, position);
}

// -------------------------------------------------------------------------------- TAgent

void TAgent::Initialize() {
  TEnabledItem::Initialize();
  typeName_ = kAgentType;
  elementTag_ = kAgentType;
  AddParam("action_kind", Value("next"), kParamPersistable);
  AddParam("operation_name", Value(""), kParamPersistable);
}

#if defined(CADRELLE_MODEL_CONFIG)

bool TAgent::VerifyParamChange(std::string_view name, const Value& oldValue,
                               const Value& newValue, IBOMObject* sender) {
  const bool accepted = TEnabledItem::VerifyParamChange(name, oldValue, newValue, sender);
  if (!accepted || replacing_) return accepted;
  const std::string verifiable = ParamText(*this, "VerifiableParams");
  if (verifiable.find(";" + std::string(name) + ";") == std::string::npos) return accepted;
  RefPtr<IUIElement> action = FindAgentAction(this).Query<IUIElement>();
  if (!action) return accepted;
  auto text = [](const Value& value) {
    try {
      return value.ToAnsi();
    } catch (const ConversionError&) {
      return std::string();
    }
  };
  // The values go in as params, not inside the descriptor text: a value holding "\" or "}"
  // would cut the descriptor short and the action would check a different value.
  RefPtr<IUICommand> command =
      CreateBOMObject("bomuicommand{\\ParamName=\\OldValue=\\NewValue=}", "VerifyParamChange")
          .Query<IUICommand>();
  if (!command) return accepted;
  command->SetParam("ParamName", Value(std::string(name)));
  command->SetParam("OldValue", Value(text(oldValue)));
  command->SetParam("NewValue", Value(text(newValue)));
  const RefPtr<IBOMObject> keepAlive(this);
  action->ExecuteCommand(command.get(), this);
  if (command->GetHandled() != -1) return accepted;
  const Value replacement = command->GetParamDef("NewValue", newValue);
  if (!ValuesDiffer(replacement, newValue)) return accepted;
  // The veto hook cannot change the value being stored, so the replacement is stored here
  // (without asking the action again) and the original change is refused.
  replacing_ = true;
  try {
    SetParam(name, replacement);
  } catch (...) {
    replacing_ = false;
    throw;
  }
  replacing_ = false;
  return false;
}

Value TAgent::GetDisplayValue(IUIElement*) {
  RefPtr<IUIElement> action = FindAgentAction(this).Query<IUIElement>();
  if (!action) return Value("");
  const RefPtr<IBOMObject> keepAlive(this);
  RefPtr<IUICommand> command = ExecuteNamedCommand(action.get(), this, "uigetagentdisplayvalue",
                                                   "bomuicommand{\\AgentDisplayValue=}");
  if (!command || command->GetHandled() != -1) return Value("");
  return command->GetParamDef("AgentDisplayValue", Value(""));
}

#endif

void TAgents::Initialize() {
  TModelBaseObject::Initialize();
  typeName_ = kAgentsType;
  elementTag_ = kAgentsType;
  contentItemType_.clear();
  contentItemTag_ = kAgentType;
}

#if defined(CADRELLE_MODEL_CONFIG)

RefPtr<IUIList> TAgents::GetListFor(IUIElement*) { return RefPtr<IUIList>(this); }

void TAgents::MoveItem(IUIElement* item, IUIElement* placeItem) {
  if (item && placeItem) MoveAgentItem(*this, *item, *placeItem);
}

std::string TAgents::GetNewItemBaseName() { return NewRandomHexId(); }

void TAgents::UpdateCommand(IUICommand* command, IUIElement* sender) {
  if (!command || command->GetHandled() != 0) return;
  const std::string name = command->GetName();
  RefPtr<IBOMCollection> content = GetContent();
  const bool senderIsItem = sender && content &&
                            content->GetItemByName(sender->GetName()).get() ==
                                static_cast<IBOMObject*>(sender);
  if (name == "MoveUpListItem" || name == "MoveDownListItem") {
    const std::optional<int32_t> index = senderIsItem ? AgentIndex(*sender) : std::nullopt;
    command->SetEnabled(index && (name == "MoveUpListItem" ? *index > 0
                                                          : *index < content->Count() - 1));
    command->SetHandled(-1);
  } else if (name == "DeleteListItem") {
    command->SetEnabled(senderIsItem && CanDeleteItem(*sender));
    command->SetHandled(-1);
  } else {
    TModelBaseObject::UpdateCommand(command, sender);
  }
}

void TAgents::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  if (!command || command->GetHandled() != 0) return;
  const std::string name = command->GetName();
  // The list commands that keep item_index run here instead of the element's own, which
  // would work on the collection order.
  const bool own = name == "DeleteListItem" || name == "MoveUpListItem" ||
                   name == "MoveDownListItem" || name == "CreateNewElement" ||
                   name == "CopyFromOptionsItem";
  if (!own) {
    TModelBaseObject::ExecuteCommand(command, sender);
    return;
  }
  const RefPtr<IBOMObject> keepAlive(this);
  RefPtr<IBOMCollection> content = GetContent();
  const bool senderIsItem = sender && content &&
                            content->GetItemByName(sender->GetName()).get() ==
                                static_cast<IBOMObject*>(sender);
  if (name == "DeleteListItem") {
    if (!senderIsItem || !CanDeleteItem(*sender)) return;
    DeleteAgentItem(*this, *sender);
    command->SetHandled(-1);
  } else if (name == "MoveUpListItem" || name == "MoveDownListItem") {
    if (!senderIsItem) return;
    const std::optional<int32_t> index = AgentIndex(*sender);
    const int32_t count = content->Count();
    const bool up = name == "MoveUpListItem";
    if (!index || (up ? *index <= 0 : *index >= count - 1)) return;
    for (int32_t wanted = up ? *index - 1 : *index + 1; up ? wanted >= 0 : wanted < count;
         wanted += up ? -1 : 1) {
      for (auto& other : Items(*this)) {
        if (other.get() == static_cast<IBOMObject*>(sender) || AgentIndex(*other) != wanted ||
            SkipsWhenMoving(*other))
          continue;
        MoveItem(sender, RefPtr<IBOMObject>(other).Query<IUIElement>().get());
        command->SetHandled(-1);
        return;
      }
    }
  } else if (name == "CreateNewElement") {
    command->SetHandled(CreateNewElement(*command) ? -1 : -2);
  } else {
    command->SetHandled(CopyFromOptionsItem(*command) ? -1 : -2);
  }
}

void TAgents::AddCreatedItem(RefPtr<IBOMObject> item) {
  if (RefPtr<IUIElement> element = item.Query<IUIElement>())
    ExecuteNamedCommand(element.get(), nullptr, "OnCreate");
  AddContentItem(item);
}

bool TAgents::CreateNewElement(IUICommand& command) {
  RefPtr<IBOMObject> source = FindTemplate(ParamText(command, "TemplatePath"));
  RefPtr<IBOMObject> item = source ? source->FindByPath(ParamText(command, "TemplateName")) : nullptr;
  if (!item) return false;
  const std::string type = ParamText(*item, "CreatedElementType").empty()
                               ? ParamText(command, "CreatedElementType")
                               : ParamText(*item, "CreatedElementType");
  RefPtr<IBOMObject> created = CreateBOMObject(type, NewRandomHexId());
  if (!created) return false;
  created->AddParam("Custom", Value(""), kParamPersistable);
  RefPtr<IBOMCollection> content = GetContent();
  SetAgentIndex(*created, content ? content->Count() : 0);
  item->ApplyTemplateTo(created.get());
  AddCreatedItem(created);
  return true;
}

bool TAgents::CopyFromOptionsItem(IUICommand& command) {
  RefPtr<IBOMObject> options = FindByPath(ParamText(command, "ParamValue"));
  if (!options) return false;
  for (RefPtr<IBOMCollection> content = GetContent(); content && content->Count() > 0;)
    RemoveContentItem(Value(int32_t{content->Count() - 1}));
  for (auto& option : Items(*options)) {
    RefPtr<IBOMObject> copy = option->CreateDerived("");
    if (!copy) continue;
    RefPtr<IBOMCollection> content = GetContent();
    SetAgentIndex(*copy, content ? content->Count() : 0);
    AddCreatedItem(copy);
  }
  return true;
}

#endif

void TCaptionButtonAgents::Initialize() {
  TAgents::Initialize();
  typeName_ = kCaptionButtonAgentsType;
}

void TCaptionButtonAgents::AttachContent() {
  NormalizeCaptionButtonOrder(*this);
  TAgents::AttachContent();
}

#if defined(CADRELLE_MODEL_CONFIG)
bool TCaptionButtonAgents::SkipsWhenMoving(IBOMObject& neighbour) {
  return SameNameNoCase(neighbour.GetTypeName(), "SHOWDISABLEDBUTTONSAGENT");
}

bool TCaptionButtonAgents::CanDeleteItem(IBOMObject& item) { return item.HasParam("Custom"); }
#endif

// ----------------------------------------------------------------------------- the kinds

void TCaptionButtonAgent::Initialize() {
  TAgent::Initialize();
  typeName_ = kCaptionButtonAgentType;
  if constexpr (kConfigModel) {
    AddParam("IconName", Value(""), 0);
    AddParam("IconValue", Value(""), 0);
  } else {
    AddParam("native_element", Value(false), kParamPersistable);
  }
}

#if defined(CADRELLE_MODEL_CONFIG)
void TCaptionButtonAgent::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  TAgent::ExecuteCommand(command, sender);
  if (command && command->GetName() == "OnCreate") SetParam("DisplayValue", Value(""));
}

void TCaptionButtonAgent::SetOwner(IBOMObjectOwner* owner) {
  TAgent::SetOwner(owner);
  if (!attached_ || !HasParam("Custom")) return;
  std::string action = HasParam("action_name") ? ParamText(*this, "action_name") : "-undefined-";
  if (action.empty()) action = "Separator";
  RefPtr<IBOMObject> buttons = FindTemplate(kCustomCaptionButtonsTemplate);
  RefPtr<IBOMObject> item = buttons ? buttons->FindByPath(action) : nullptr;
  if (!item) return;
  for (std::string_view param :
       {"DisplayName", "Hint", "DisplayValue", "ControlToContextAssignment", "IconName"}) {
    Value value;
    if (item->FindParam(param, value)) AddParam(param, value, 0);
  }
}

void TCaptionButtonAgents::ApplyTemplateContent(IBOMObject* derived) {
  TAgents::ApplyTemplateContent(derived);
  if (derived) NormalizeCaptionButtonOrder(*derived);
}
#endif

void TWindowMenuAgent::Initialize() {
  TAgent::Initialize();
  typeName_ = kWindowMenuAgentType;
  if constexpr (!kConfigModel) AddParam("native_element", Value(false), kParamPersistable);
}
void TMessageAgent::Initialize() {
  TAgent::Initialize();
  typeName_ = kMessageAgentType;
}
void TWMNCHitTestMessageAgent::Initialize() {
  TAgent::Initialize();
  typeName_ = kWMNCHitTestMessageAgentType;
}
void THotKeysAgent::Initialize() {
  TAgent::Initialize();
  typeName_ = kHotKeysAgentType;
}

}  // namespace cadrelle
