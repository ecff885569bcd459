#include "ui/core/element/ui_element.h"

#include <algorithm>
#include <cstdint>

#include "foundation/app/app_routines.h"
#include "foundation/objectmodel/object_names.h"
#include "support/objects/class_registry.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "ui/core/element/element_services.h"
#include "ui/core/element/list_routines.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace {

// Calls fn for each listener of a list that is still registered when its turn comes: a
// listener may add or remove listeners (itself or others) while it is told. changes counts the
// list's registrations and removals: while it stands where it stood at the start, every listener
// of the snapshot is still registered, and the list (a session per bound control of a large
// form) is not searched once per listener. Only a listener that hears (hears(listener)) is held
// and told; the question is asked holding nothing and must change nothing.
template <class L, class Hears, class Fn>
void ForEachListener(const std::vector<L*>& listeners, const uint64_t& changes, Hears hears,
                     Fn fn) {
  const std::vector<L*> snapshot = listeners;
  const uint64_t unchanged = changes;
  for (L* listener : snapshot) {
    if (changes != unchanged &&
        std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
      continue;
    if (!hears(listener)) continue;
    RefPtr<L> keep(listener);
    fn(listener);
  }
}

template <class L, class Fn>
void ForEachListener(const std::vector<L*>& listeners, const uint64_t& changes, Fn fn) {
  ForEachListener(listeners, changes, [](L*) { return true; }, fn);
}

RefPtr<IBOMObjectOwner> OwnerOf(IBOMObject* object) {
  if (auto* slave = dynamic_cast<IBOMObjectSlave*>(object)) return slave->GetOwner();
  return nullptr;
}

// The record a "uigetsearchableiteminfo" command fills travels in its "InfoPointer" param as an
// object of this class, never as a number: a number is what a document or a command made from
// text can hold, and the answer would write through whatever address it named. No text makes
// an object of a class that is registered nowhere. The record is let go when the call returns,
// so a command somebody kept reaches nothing afterwards.
class SearchableItemInfoRecord final : public RefCounted<IUnknownLike> {
 public:
  explicit SearchableItemInfoRecord(TSearchableItemInfo* info) : info(info) {}
  TSearchableItemInfo* info;
};

std::string TrimLeftBlanks(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

void TUIElement::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "bomuielement";
  contentItemType_ = "bomuielement";
}

bool TUIElement::NeedsAfterChangeNotifications() {
  return ParamBool(this, "NeedAfterChangeNotifications", false);
}

// ----------------------------------------------------------------------------- lookups

RefPtr<IUIElement> TUIElement::FindElement(std::string_view path) {
  return FindByPath(path).Query<IUIElement>();
}

RefPtr<IUIList> TUIElement::FindList(std::string_view path) {
  return FindByPath(path).Query<IUIList>();
}

std::wstring TUIElement::GetControlContext(std::string_view controlName) {
  const std::wstring assignment = ParamWide(this, "ControlToContextAssignment", L"");
  if (!assignment.empty()) {
    std::wstring context;
    if (GetListValue(assignment, AnsiToWide(controlName), L';', L'=', context) &&
        !context.empty())
      return context;
  }
  return AnsiToWide(kUndefinedName);
}

RefPtr<IUIElement> TUIElement::GetUndoRedoEngine() {
  if (!attached_) return nullptr;
  RefPtr<IUIElement> owner = GetOwner().Query<IUIElement>();
  return owner ? owner->GetUndoRedoEngine() : nullptr;
}

// ---------------------------------------------------------------------------- sessions

void TUIElement::AddSession(IUIElementSession* session) {
  if (!session) return;
  sessions_.push_back(session);
  ++sessionChanges_;
  RefPtr<IUIElementSession> keep(session);
  session->SessionParamChanged("", Value());
}

void TUIElement::RemoveSession(IUIElementSession* session) {
  auto it = std::find(sessions_.begin(), sessions_.end(), session);
  if (it == sessions_.end()) return;
  sessions_.erase(it);
  ++sessionChanges_;
}

void TUIElement::NotifySessions(std::string_view name, const Value& value) {
  ForEachListener(
      sessions_, sessionChanges_, [&](IUIElementSession* s) { return s->HearsChange(name, value); },
      [&](IUIElementSession* s) { s->SessionParamChanged(name, value); });
}

void TUIElement::AddListListener(IUIListListener* listener) {
  if (!listener) return;
  listListeners_.push_back(listener);
  ++listListenerChanges_;
}

void TUIElement::RemoveListListener(IUIListListener* listener) {
  auto it = std::find(listListeners_.begin(), listListeners_.end(), listener);
  if (it == listListeners_.end()) return;
  listListeners_.erase(it);
  ++listListenerChanges_;
}

// ---------------------------------------------------------------------- change handling

void TUIElement::ParamChanged(std::string_view name, const Value& oldValue,
                              const Value& newValue) {
  TBOMObject::ParamChanged(name, oldValue, newValue);
  if (NeedsAfterChangeNotifications()) AfterParamChange(this, name, oldValue, newValue);
  if (sessionsActive_) NotifySessions(name, oldValue);
  // A display value follows every other change; its own change must not start it again.
  if (!SameNameNoCase(name, "DisplayValue") && HasParam("DisplayValue"))
    ExecuteNamedCommand(this, this, "uigetdisplayvalue");
}

void TUIElement::HandleChange(std::string_view path, IBOMObject* source,
                              std::string_view senderName, IBOMObject* sender,
                              const Value& value) {
  const RefPtr<IBOMObject> keep = RefCount() > 0 ? RefPtr<IBOMObject>(this) : nullptr;
  TBOMObject::HandleChange(path, source, senderName, sender, value);
  if (!initialised_) return;
  if (NeedsAfterChangeNotifications())
    AfterChildChange(this, path, source, senderName, sender, value);
  if (!combining_ && HasParam("CombinedDisplayValue") &&
      source != static_cast<IBOMObject*>(this))
    ExecuteNamedCommand(this, this, "uigetcombineddisplayvalue");
}

// --------------------------------------------------------------------- attach, detach

void TUIElement::AttachChildren() {
  TBOMObject::AttachChildren();
  if (!attached_ || IsChildrenEmpty()) return;
  RefPtr<IBOMCollection> children = GetChildren();
  readers_ = children->GetItemByName("readers");
  writers_ = children->GetItemByName("writers");
  commands_ = children->GetItemByName("commands");
}

void TUIElement::AfterAttach() {
  if (HasParam("DisplayValue")) ExecuteNamedCommand(this, this, "uigetdisplayvalue");
  if (HasParam("CombinedDisplayValue"))
    ExecuteNamedCommand(this, this, "uigetcombineddisplayvalue");
  TBOMObject::AfterAttach();
  sessionsActive_ = true;
  listListenersActive_ = true;
}

void TUIElement::DetachChildren() {
  readers_.reset();
  writers_.reset();
  commands_.reset();
  TBOMObject::DetachChildren();
}

// ------------------------------------------------------------------------ display values

Value TUIElement::GetDisplayValue(IUIElement* sender) {
  return sender ? sender->GetParamDef("DisplayValue", Value()) : Value();
}

std::wstring TUIElement::GetCombinedDisplayValue(IUIElement* sender) {
  if (!sender) return {};
  if (ParamBool(sender, "CombiningSuspended", false))
    return ParamWide(sender, "CombinedDisplayValue", L"");
  struct Combining {
    bool& flag;
    explicit Combining(bool& f) : flag(f) { flag = true; }
    ~Combining() { flag = false; }
  } combining(combining_);

  std::wstring result;
  auto* list = dynamic_cast<IUIList*>(sender);
  if (!list) return result;
  const bool rich = sender->HasParam("RTF");
  const auto& findAction = GetUIElementServices().findAgentAction;
  for (int i = 0; i < list->GetItemCount(); ++i) {
    RefPtr<IUIElement> item = list->GetItem(Value(i));
    if (!item || !ParamBool(item.get(), "Enabled", false)) continue;
    const std::wstring name = AnsiToWide(item->GetName());
    const std::wstring displayName = ParamWide(item.get(), "DisplayName", name);
    if (displayName == name) continue;
    RefPtr<IBOMObject> action = findAction ? findAction(item.get()) : nullptr;
    // A plain node stands where no real action was found.
    if (!action || SameNameNoCase(action->GetTypeName(), "BOMOBJECT") ||
        SameNameNoCase(action->GetTypeName(), "object"))
      continue;
    const std::wstring value = ParamWide(item.get(), "DisplayValue", L"");
    if (!result.empty()) result += L" | ";
    result += rich ? EscapeBOMText(displayName) : displayName;
    if (value.empty()) continue;
    result += L": ";
    result += rich ? L"\\b " + EscapeBOMText(value) + L"\\b0 " : value;
  }
  return result;
}

// --------------------------------------------------------------------------------- lists

int TUIElement::GetItemCount() { return IsContentEmpty() ? 0 : GetContent()->Count(); }

int TUIElement::IndexOfItem(std::string_view name) {
  return IsContentEmpty() ? -1 : GetContent()->IndexOf(name);
}

RefPtr<IUIElement> TUIElement::GetItem(const Value& key) {
  if (IsContentEmpty()) return nullptr;
  return GetContent()->GetItem(key).Query<IUIElement>();
}

std::string TUIElement::MakeUniqueItemName(std::string_view base, int startNumber,
                                           char separator, bool numberFirst) {
  const std::string stem = std::string(base) + separator;
  int64_t n = startNumber;
  std::string name = TrimLeftBlanks(numberFirst ? stem + std::to_string(n) : std::string(base));
  while (IndexOfItem(name) >= 0) name = TrimLeftBlanks(stem + std::to_string(++n));
  return name;
}

RefPtr<IUIElement> TUIElement::AddItem(IUIElement* item) {
  if (!item) return nullptr;
  RefPtr<IUIElement> keep(item);
  // A list holds one item per name: a refused item is not reported as added.
  if (!AddContentItem(RefPtr<IBOMObject>(item))) return nullptr;
  NotifyItemAdded(item);
  return keep;
}

void TUIElement::NotifyItemAdded(IUIElement* item) {
  if (!item || !listListenersActive_) return;
  RefPtr<IUIElement> keep(item);
  ForEachListener(listListeners_, listListenerChanges_, [&](IUIListListener* l) { l->ItemAdded(item); });
}

void TUIElement::DeleteItem(IUIElement* item) {
  if (!item) return;
  RefPtr<IUIElement> keep(item);
  const std::string name = item->GetName();
  if (IndexOfItem(name) < 0) return;
  RemoveContentItem(Value(name));
  if (listListenersActive_)
    ForEachListener(listListeners_, listListenerChanges_, [&](IUIListListener* l) { l->ItemDeleted(item); });
}

bool TUIElement::AreSiblingItems(IUIElement* a, IUIElement* b) {
  if (!a || !b || a == b) return false;
  RefPtr<IBOMObjectOwner> owner = OwnerOf(a);
  return owner && owner == OwnerOf(b);
}

void TUIElement::MoveItem(IUIElement* item, IUIElement* placeItem) {
  if (!item || !placeItem) return;
  RefPtr<IUIElement> keepItem(item), keepPlace(placeItem);
  if (!MoveContentItem(item, Value(placeItem->GetName()))) return;
  if (listListenersActive_)
    ForEachListener(listListeners_, listListenerChanges_,
                    [&](IUIListListener* l) { l->ItemMoved(item, placeItem); });
}

bool TUIElement::CanMultiSelectWith(IBOMObject* other) {
  if (!other || other == static_cast<IBOMObject*>(this)) return false;
  return other->GetTypeName() == GetTypeName() && OwnerOf(other) == GetOwner();
}

// ------------------------------------------------------------------------------- search

void TUIElement::PrepareSearchableItemList() {
  ExecuteNamedCommand(this, this, "uipreparesearchableitemlist");
}

int TUIElement::GetSearchableItemCountByCommand() {
  RefPtr<IUICommand> command = ExecuteNamedCommand(this, this, "uigetsearchableitemcount");
  if (!command || command->GetHandled() == 0) return 0;
  return ParamInt(command.get(), "ItemCount", 0);
}

void TUIElement::GetSearchableItemInfoByCommand(int index, TSearchableItemInfo* info) {
  RefPtr<IUICommand> command =
      CreateBOMObject("bomuicommand", "uigetsearchableiteminfo").Query<IUICommand>();
  if (!command || !info) return;
  command->AddParam("ItemIndex", Value(static_cast<int32_t>(index)), 0);
  const RefPtr<SearchableItemInfoRecord> record = MakeRef<SearchableItemInfoRecord>(info);
  command->AddParam("InfoPointer", Value(RefPtr<IUnknownLike>(record)), 0);
  RefPtr<IUIElement> keep(this);
  ExecuteCommand(command.get(), this);
  record->info = nullptr;
}

int TUIElement::GetSearchableItemCount(IUIList* list) { return list ? list->GetItemCount() : 0; }

void TUIElement::GetSearchableItemInfo(IUIList* list, int index, TSearchableItemInfo& info) {
  RefPtr<IUIElement> item = list ? list->GetItem(Value(static_cast<int32_t>(index))) : nullptr;
  info.Name = item ? item->GetName() : std::string();
  info.Texts = {GetSearchableItemText(item.get()), AnsiToWide(info.Name)};
}

std::wstring TUIElement::GetSearchableItemText(IUIElement* item) {
  return item ? AnsiToWide(item->GetName()) : std::wstring();
}

// ----------------------------------------------------------------------------- commands

void TUIElement::UpdateCommands() {
  const RefPtr<IBOMObject> keep = RefCount() > 0 ? RefPtr<IBOMObject>(this) : nullptr;
  if (RefPtr<IBOMObject> commands = commands_; commands && !commands->IsContentEmpty()) {
    RefPtr<IBOMCollection> items = commands->GetContent();
    for (int i = 0; i < items->Count(); ++i)
      if (auto command = items->QueryItem<IUICommand>(i)) command->Update();
  }
  for (bool content : {false, true}) {
    if (content ? IsContentEmpty() : IsChildrenEmpty()) continue;
    RefPtr<IBOMCollection> items = content ? GetContent() : GetChildren();
    for (int i = 0; i < items->Count(); ++i)
      if (auto element = items->QueryItem<IUIElement>(i)) element->UpdateCommands();
  }
}

void TUIElement::UpdateCommand(IUICommand* command, IUIElement* sender) {
  if (!command) return;
  const std::string name = command->GetName();
  if (name == "AcceptData") {
    Value data = command->GetParamDef("DataObject", Value());
    command->SetEnabled(CanAcceptData(sender, data.InterfacePayload().get()));
    command->SetHandled(-1);
    return;
  }
  RefPtr<IUIList> list = GetListFor(sender);
  if (!list) return;
  const int position = sender ? list->IndexOfItem(sender->GetName()) : -1;
  bool enabled;
  if (name == "AddListItem")
    enabled = true;
  else if (name == "EditListItem" || name == "DeleteListItem" || name == "CopyListItem")
    enabled = position >= 0;
  else if (name == "MoveUpListItem")
    enabled = position > 0;
  else if (name == "MoveDownListItem")
    enabled = position >= 0 && position < list->GetItemCount() - 1;
  else if (name == "SortListAscending" || name == "SortListDescending" ||
           name == "EnableAllItems" || name == "DisableAllItems" || name == "SelectAllItems")
    enabled = list->GetItemCount() > 0;
  else
    return;
  command->SetEnabled(enabled);
  command->SetHandled(-1);
}

void TUIElement::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  if (!command || !sender) return;
  RefPtr<IUICommand> keepCommand(command);
  RefPtr<IUIElement> keepSender(sender);
  const std::string name = command->GetName();
  if (name == "uigetdisplayvalue") {
    sender->SetParam("DisplayValue", GetDisplayValue(sender));
  } else if (name == "uigetcombineddisplayvalue") {
    sender->SetParam("CombinedDisplayValue", Value(GetCombinedDisplayValue(sender)));
  } else if (name == "uisuspendcombining") {
    sender->SetParam("CombiningSuspended", Value(true));
  } else if (name == "uiresumecombining") {
    sender->SetParam("CombiningSuspended", Value(false));
  } else if (name == "AcceptData") {
    Value data = command->GetParamDef("DataObject", Value());
    AcceptData(sender, data.InterfacePayload().get());
  } else if (name == "AfterChangeParam") {
    AfterParamChange(sender, ParamText(command, "ParamName", ""),
                     command->GetParamDef("OldValue", Value()),
                     command->GetParamDef("NewValue", Value()));
    return;
  } else if (name == "AfterChangeFromChild") {
    AfterChildChange(sender, ParamText(command, "SourceName", kUndefinedName),
                     command->GetParamDef("SourceObject", Value()).Query<IBOMObject>().get(),
                     ParamText(command, "ForwarderName", kUndefinedName),
                     command->GetParamDef("ForwarderObject", Value()).Query<IBOMObject>().get(),
                     command->GetParamDef("OldValue", Value()));
    return;
  } else if (name == "uipreparesearchableitemlist") {
    PrepareSearchableItems(dynamic_cast<IUIList*>(sender));
  } else if (name == "uigetsearchableitemcount") {
    command->AddParam("ItemCount",
                      Value(static_cast<int32_t>(
                          GetSearchableItemCount(dynamic_cast<IUIList*>(sender)))),
                      0);
  } else if (name == "uigetsearchableiteminfo") {
    const Value target = command->GetParamDef("InfoPointer", Value());
    const RefPtr<SearchableItemInfoRecord> record =
        target.IsInterface() ? target.Query<SearchableItemInfoRecord>() : nullptr;
    if (record && record->info)
      GetSearchableItemInfo(dynamic_cast<IUIList*>(sender), ParamInt(command, "ItemIndex", 0),
                            *record->info);
  } else {
    RefPtr<IUIList> list = GetListFor(sender);
    if (!list) return;
    if (name == "AddListItem") {
      AddNewListItem(command, list.get());
      return;  // handled only when an item was added
    }
    if (name == "CopyListItem") {
      CopyListItem(command, sender, list.get());
      return;
    }
    if (name == "DeleteListItem") {
      list->DeleteItem(sender);
    } else if (name == "GetNewListItemName") {
      const std::string itemName = list->MakeUniqueItemName(
          ParamText(command, "BaseName", GetNewItemBaseName()), ParamInt(command, "FirstIndex", 1),
          ' ', ParamBool(command, "AddFirstIndex", true));
      command->AddParam("ObjectName", Value(itemName), 0);
    } else if (name == "MoveUpListItem" || name == "MoveDownListItem") {
      const int p = list->IndexOfItem(sender->GetName());
      const int to = name == "MoveUpListItem" ? p - 1 : p + 1;
      if (p >= 0 && to >= 0 && to < list->GetItemCount())
        if (RefPtr<IUIElement> place = list->GetItem(Value(static_cast<int32_t>(to))))
          list->MoveItem(sender, place.get());
    } else if (name == "SortListAscending" || name == "SortListDescending") {
      SortListItemsByName(list.get(), name == "SortListAscending");
    } else if (name == "EnableAllItems" || name == "DisableAllItems") {
      SetEnabledOfAllItems(list.get(), name == "EnableAllItems");
    } else if (name == "MoveElement") {
      MoveItem(command->GetParamDef("SourceObject", Value()).Query<IUIElement>().get(),
               command->GetParamDef("TargetObject", Value()).Query<IUIElement>().get());
      return;
    } else {
      return;
    }
  }
  command->SetHandled(-1);
}

void TUIElement::AddNewListItem(IUICommand* command, IUIList* list) {
  const std::string name = list->MakeUniqueItemName(
      ParamText(command, "BaseName", GetNewItemBaseName()), ParamInt(command, "FirstIndex", 1),
      ' ', ParamBool(command, "AddFirstIndex", true));
  std::string creationParams = ParamText(command, "NewItemParams", "");
  if (!creationParams.empty() && creationParams.front() != '{')
    creationParams = "{" + creationParams + "}";
  RefPtr<IUIElement> item =
      CreateBOMObject(GetContentItemType() + creationParams, name).Query<IUIElement>();
  if (!item) return;
  ExecuteNamedCommand(item.get(), list, "OnCreate");
  if (!list->AddItem(item.get())) return;
  command->AddParam("AddedObject", Value::Interface(RefPtr<IUnknownLike>(item.get())), 0);
  if (command->HasParam("AddedObjectName")) command->SetParam("AddedObjectName", Value(name));
  command->SetHandled(-1);
}

void TUIElement::CopyListItem(IUICommand* command, IUIElement* source, IUIList* list) {
  const CopyNamePattern pattern(ParamText(command, "CopyPrefix", "Copy %s of"),
                                source->GetName(), ParamBool(command, "UseSourceName", true));
  int64_t n = ParamInt(command, "FirstIndex", 1);
  std::string name = pattern.First(n, ParamBool(command, "AddFirstIndex", true));
  RefPtr<IUIElement> lastConflict(source);
  while (list->IndexOfItem(name) >= 0) {
    if (pattern.UsesSourceName())
      if (RefPtr<IUIElement> taken = list->GetItem(Value(name))) lastConflict = taken;
    name = pattern.Numbered(++n);
  }

  const auto& derive = GetUIElementServices().createDerived;
  RefPtr<IUIElement> copy =
      derive ? derive(source, pattern.Prefix()).Query<IUIElement>() : nullptr;
  auto slave = copy.Query<IBOMObjectSlave>();
  if (!slave) return;
  slave->SetName(name);
  ExecuteNamedCommand(copy.get(), list, "OnCopy");
  if (!list->AddItem(copy.get())) return;

  const int target = list->IndexOfItem(lastConflict->GetName()) + 1;
  if (target > 0 && target != list->IndexOfItem(name) && target < list->GetItemCount())
    if (RefPtr<IUIElement> place = list->GetItem(Value(static_cast<int32_t>(target))))
      list->MoveItem(copy.get(), place.get());
  command->AddParam("AddedObject", Value::Interface(RefPtr<IUnknownLike>(copy.get())), 0);
  command->SetHandled(-1);
}

// ------------------------------------------------------------------------------ routines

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

void RegisterUIElementClasses() {
  if (!FindObjectClass("bomuielement"))
    RegisterObjectClass(ClassRef<TUIElement>, "bomuielement");
}

}  // namespace cadrelle
