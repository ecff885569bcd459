#include "ui/core/commands/selector_command.h"

#include "foundation/objectmodel/object_names.h"
#include "support/text/brace_lists.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

void TUISelectorCommand::Initialize() {
  TUIElementCommandGroup::Initialize();
  typeName_ = "uiselectorcommand";
  mapping_.clear();
  AddParam("Command", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("ValuesMapping", Value(std::string()), kParamPersistable);
  AddParam("ModalResult", Value(0), 0);
}

void TUISelectorCommand::SetOwner(IBOMObjectOwner* owner) {
  TUIElementCommandGroup::SetOwner(owner);
  mapping_.clear();
  TTwoArrayOfAnsiString rows;
  SplitNameValueList(ParamText(this, "ValuesMapping", ""), rows, ';', '=');
  for (auto& row : rows) mapping_.emplace_back(std::move(row.name), std::move(row.value));
}

void TUISelectorCommand::ClearOwner() {
  mapping_.clear();
  TUIElementCommandGroup::ClearOwner();
}

RefPtr<IUICommand> TUISelectorCommand::CommandAt(const std::string& path) {
  if (path.empty() || path == kUndefinedName) return nullptr;
  RefPtr<IUICommand> command = FindByPath(path).Query<IUICommand>();
  return command.get() == static_cast<IUICommand*>(this) ? nullptr : command;
}

void TUISelectorCommand::Execute() {
  const RefPtr<IBOMObject> keep(this);
  TUIElementCommandGroup::Execute();
  ReentryGuard guard(executing_);
  if (!guard.Entered()) return;
  RefPtr<IUICommand> first = CommandAt(ParamText(this, "Command", kUndefinedName));
  if (!first) return;
  first->Execute();
  if (!SameNameNoCase(first->GetTypeName(), "uirunuiwindowcommand")) {
    // A command that showed a form without waiting for it reports the form's result when the
    // form goes; its handled value now says only that the form was started.
    if (auto source = first.Query<IUIModalResultSource>(); source && source->SetModalResultSink(this)) return;
    RunMappedCommand(first->GetHandled());
    return;
  }
  // The window opened by the command reports its result when it closes.
  const std::string window = ParamText(first.get(), "ControlName", "");
  if (window.empty()) return;
  if (auto source = FindByPath("/UI/" + window).Query<IUIModalResultSource>())
    source->SetModalResultSink(this);
}

void TUISelectorCommand::ApplyModalResult(int32_t result) {
  const RefPtr<IBOMObject> keep(this);
  handled_ = 0;
  RunMappedCommand(result);
}

void TUISelectorCommand::RunMappedCommand(int32_t result) {
  SetParam("ModalResult", Value(result));
  const std::string text = std::to_string(result);
  for (const auto& [value, path] : mapping_) {
    if (value != text) continue;
    if (RefPtr<IUICommand> next = CommandAt(path)) {
      next->Execute();
      handled_ = next->GetHandled();
    }
    return;
  }
}

}  // namespace cadrelle
