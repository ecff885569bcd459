#include "model/rules/agents.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/base/text_routines.h"
#include "foundation/objectmodel/object_names.h"
#include "foundation/persistence/saved_difference_base.h"
#include "foundation/templates/template_library.h"
#include "model/rules/agent_action.h"
#include "model/rules/edited_node.h"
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

// A store through the item's own setter when it has the param, so that an edit's copy of the
// item takes the change (and its window's undo records it).
void SetAgentIndex(IBOMObject& item, int32_t index) {
  if (item.HasParam(kItemIndex))
    item.SetParam(kItemIndex, Value(index));
  else
    item.AddParam(kItemIndex, Value(index), kParamPersistable);
}

std::vector<RefPtr<IBOMObject>> Items(IBOMObject& list) {
  std::vector<RefPtr<IBOMObject>> items;
#if defined(CADRELLE_MODEL_CONFIG)
  // Through the list's own view: a window's edit of a list shows its items once asked.
  if (auto* view = dynamic_cast<IUIList*>(&list)) {
    const int count = view->GetItemCount();
    items.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
      if (RefPtr<IUIElement> item = view->GetItem(Value(int32_t{i}))) items.emplace_back(item.get());
    return items;
  }
#endif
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
  const std::vector<RefPtr<IBOMObject>> items = Items(list);
  const auto found = std::find_if(items.begin(), items.end(), [&](const RefPtr<IBOMObject>& i) { return i.get() == &item; });
  if (found == items.end()) return;
  if (const std::optional<int32_t> deleted = AgentIndex(item)) {
    for (auto& other : items) {
      if (other.get() == &item) continue;
      const std::optional<int32_t> index = AgentIndex(*other);
      if (index && *index > *deleted) SetAgentIndex(*other, *index - 1);
    }
  }
#if defined(CADRELLE_MODEL_CONFIG)
  // As the list deletes (its listeners hear it, an edit logs it for its Apply).
  if (auto* view = dynamic_cast<IUIList*>(&list)) {
    view->DeleteItem(dynamic_cast<IUIElement*>(&item));
    return;
  }
#endif
  RemoveItemAt(list, static_cast<int>(found - items.begin()));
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

RefPtr<IUIList> TAgents::EditedList(IUIElement* sender) {
  if (!sender) return RefPtr<IUIList>(this);
  // The sender is this list's edit, or an item of it.
  if (RefPtr<IBOMObject> edited = EditedNode(*this, sender); edited.get() != static_cast<IBOMObject*>(this))
    return edited.Query<IUIList>();
  auto* slave = dynamic_cast<IBOMObjectSlave*>(sender);
  RefPtr<IUIElement> owner = slave ? RefPtr<IBOMObjectOwner>(slave->GetOwner()).Query<IUIElement>() : nullptr;
  if (owner && owner.get() != static_cast<IUIElement*>(this))
    if (RefPtr<IBOMObject> edited = EditedNode(*this, owner.get()); edited.get() == static_cast<IBOMObject*>(owner.get()))
      return edited.Query<IUIList>();
  return RefPtr<IUIList>(this);
}

RefPtr<IUIList> TAgents::ListOfItem(IUIElement* sender) {
  if (!sender) return nullptr;
  RefPtr<IUIList> list = EditedList(sender);
  if (!list || static_cast<IUIElement*>(list.get()) == sender) return nullptr;
  RefPtr<IUIElement> item = list->GetItem(Value(sender->GetName()));
  return item.get() == sender ? list : nullptr;
}

void TAgents::UpdateCommand(IUICommand* command, IUIElement* sender) {
  if (!command || command->GetHandled() != 0) return;
  const std::string name = command->GetName();
  if (name != "MoveUpListItem" && name != "MoveDownListItem" && name != "DeleteListItem") {
    TModelBaseObject::UpdateCommand(command, sender);
    return;
  }
  const RefPtr<IBOMObject> keepAlive(this);
  // The sender is an item of this list or of a window's edit of it, where the command works.
  RefPtr<IUIList> list = ListOfItem(sender);
  if (name == "DeleteListItem") {
    command->SetEnabled(list && CanDeleteItem(*sender));
  } else {
    const std::optional<int32_t> index = list ? AgentIndex(*sender) : std::nullopt;
    command->SetEnabled(index && (name == "MoveUpListItem" ? *index > 0 : *index < list->GetItemCount() - 1));
  }
  command->SetHandled(-1);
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
  const RefPtr<IUIElement> keepSender(sender);
  if (name == "CreateNewElement") {
    command->SetHandled(CreateNewElement(*command, *EditedList(sender)) ? -1 : -2);
    return;
  }
  if (name == "CopyFromOptionsItem") {
    command->SetHandled(CopyFromOptionsItem(*command, *EditedList(sender)) ? -1 : -2);
    return;
  }
  // The item commands work where the sender is: in this list, or in a window's edit of it
  // (its Cancel then takes the change back and its Apply saves it).
  RefPtr<IUIList> list = ListOfItem(sender);
  if (!list) return;
  IBOMObject& items = *list;
  if (name == "DeleteListItem") {
    if (!CanDeleteItem(*sender)) return;
    DeleteAgentItem(items, *sender);
    command->SetHandled(-1);
    return;
  }
  const std::optional<int32_t> index = AgentIndex(*sender);
  const int32_t count = list->GetItemCount();
  const bool up = name == "MoveUpListItem";
  if (!index || (up ? *index <= 0 : *index >= count - 1)) return;
  const std::vector<RefPtr<IBOMObject>> others = Items(items);
  for (int32_t wanted = up ? *index - 1 : *index + 1; up ? wanted >= 0 : wanted < count; wanted += up ? -1 : 1) {
    for (const auto& other : others) {
      if (other.get() == static_cast<IBOMObject*>(sender) || AgentIndex(*other) != wanted || SkipsWhenMoving(*other))
        continue;
      MoveAgentItem(items, *sender, *other);
      command->SetHandled(-1);
      return;
    }
  }
}

bool TAgents::CanDeleteItem(IBOMObject& item) { return !BaseHasContentItem(*this, item.GetName()); }

void TAgents::AddCreatedItem(IUIList& list, RefPtr<IBOMObject> item) {
  RefPtr<IUIElement> element = item.Query<IUIElement>();
  if (!element) return;
  ExecuteNamedCommand(element.get(), nullptr, "OnCreate");
  list.AddItem(element.get());
}

bool TAgents::CreateNewElement(IUICommand& command, IUIList& list) {
  RefPtr<IBOMObject> source = FindTemplate(ParamText(command, "TemplatePath"));
  RefPtr<IBOMObject> item = source ? source->FindByPath(ParamText(command, "TemplateName")) : nullptr;
  if (!item) return false;
  const std::string type = ParamText(*item, "CreatedElementType").empty()
                               ? ParamText(command, "CreatedElementType")
                               : ParamText(*item, "CreatedElementType");
  RefPtr<IBOMObject> created = CreateBOMObject(type, NewRandomHexId());
  if (!created) return false;
  created->AddParam("Custom", Value(""), kParamPersistable);
  SetAgentIndex(*created, list.GetItemCount());
  item->ApplyTemplateTo(created.get());
  AddCreatedItem(list, created);
  return true;
}

bool TAgents::CopyFromOptionsItem(IUICommand& command, IUIList& list) {
  RefPtr<IBOMObject> options = FindByPath(ParamText(command, "ParamValue"));
  if (!options) return false;
  const std::vector<RefPtr<IBOMObject>> old = Items(list);
  for (auto it = old.rbegin(); it != old.rend(); ++it) list.DeleteItem(RefPtr<IBOMObject>(*it).Query<IUIElement>().get());
  for (auto& option : Items(*options)) {
    RefPtr<IBOMObject> copy = option->CreateDerived("");
    if (!copy) continue;
    SetAgentIndex(*copy, list.GetItemCount());
    AddCreatedItem(list, copy);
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
