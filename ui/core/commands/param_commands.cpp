#include "ui/core/commands/param_commands.h"

#include <algorithm>

#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace {

bool NamesAParam(const std::string& name) { return !name.empty() && name != kUndefinedName; }

// The item is looked up by name among the object's items and then its children: the name
// comes from data (a reader fills it with a rule's name), so it is never read as a path and a
// rule named ".." or "/" finds nothing but a rule of that name.
RefPtr<IBOMObject> ItemByName(IBOMObject* object, const std::string& name) {
  if (name.empty()) return RefPtr<IBOMObject>(object);
  if (RefPtr<IBOMCollection> items = object->GetContent())
    if (RefPtr<IBOMObject> item = items->GetItemByName(name)) return item;
  if (RefPtr<IBOMCollection> children = object->GetChildren()) return children->GetItemByName(name);
  return nullptr;
}

}  // namespace

void TUISetParamCommand::Initialize() {
  TUIElementActiveCommand::Initialize();
  typeName_ = "uisetparamcommand";
  AddParam("ParamName", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("ParamValue", Value(), kParamPersistable);
  AddParam("AllowCreate", Value(false), kParamPersistable);
}

void TUISetParamCommand::ExecuteOn(IUIElement* target) {
  const std::string name = ParamText(this, "ParamName", kUndefinedName);
  if (!NamesAParam(name)) return;
  const Value value = GetParamDef("ParamValue", Value());
  if (ParamBool(this, "AllowCreate", false) && !target->HasParam(name))
    target->AddParam(name, Value(), kParamPersistable);
  if (target->HasParam(name)) target->SetParam(name, value);
}

void TUICopyParamsCommand::Initialize() {
  TUIElementActiveCommand::Initialize();
  typeName_ = "uicopyparamscommand";
  AddParam("SourceObject", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("ParamValue", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("SourceParam", Value(std::string()), kParamPersistable);
}

void TUICopyParamsCommand::ExecuteOn(IUIElement* target) {
  const std::string sourcePath = ParamText(this, "SourceObject", kUndefinedName);
  if (!NamesAParam(sourcePath)) return;
  RefPtr<IBOMObject> holder = FindByPath(sourcePath);
  if (!holder) return;
  RefPtr<IUIElement> source =
      ItemByName(holder.get(), ParamText(this, "ParamValue", kUndefinedName)).Query<IUIElement>();
  if (!source) return;
  const std::string entries = ParamText(this, "SourceParam", "");
  std::size_t start = 0;
  while (start <= entries.size()) {
    const std::size_t end = std::min(entries.find(';', start), entries.size());
    const std::string_view entry = std::string_view(entries).substr(start, end - start);
    start = end + 1;
    const std::size_t arrow = entry.find("=>");
    const std::string from(entry.substr(0, arrow));
    const std::string to(arrow == std::string_view::npos ? entry : entry.substr(arrow + 2));
    if (from.empty() || to.empty()) continue;
    Value value;
    if (source->FindParam(from, value)) target->SetParam(to, value);
  }
}

}  // namespace cadrelle
