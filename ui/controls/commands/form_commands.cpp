#include "ui/controls/commands/form_commands.h"

#include <memory>

#include "foundation/log/event_log.h"
#include "support/text/encoding.h"
#include "ui/controls/commands/command_window.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/application.h"
#include "ui/widgets/error_report.h"
#include "ui/widgets/form_registry.h"
#include "ui/widgets/modal/base_modal_form.h"
#include "ui/widgets/modal/resource_based_dialog.h"

namespace cadrelle {

namespace {

void LogUnknownClass(std::string_view kind, const std::string& className) {
  AppendInitErrorLogItems({"UI", kind, "UnknownClass", className});
}

}  // namespace

// Lives as long as the form's result handler: a form that goes without a result (destroyed
// from outside) still releases the command's waiting selector.
struct TUIRunVCLFormCommand::PendingForm {
  RefPtr<TUIRunVCLFormCommand> command;
  bool reported = false;
  ~PendingForm() {
    if (!reported) command->FormGone(0);
  }
};

void TUIRunVCLFormCommand::Initialize() {
  TUIElementActiveCommand::Initialize();
  typeName_ = "uirunvclformcommand";
  showing_ = false;
  sink_.reset();
  SetParam("ObjectName", Value(std::string("/")));
}

void TUIRunVCLFormCommand::ExecuteOn(IUIElement* target) {
  const std::string className = ParamText(this, "ControlName", kUndefinedName);
  const std::wstring wideName = AnsiToWide(className);
  if (!widgets::IsFormClassRegistered(wideName)) {
    LogUnknownClass("uirunvclformcommand", className);
    return;
  }
  widgets::Application* app = widgets::Application::Current();
  if (!app) return;  // no message loop to show a form in (a program that never made one)
  std::unique_ptr<widgets::Form> made = widgets::CreateFormByClassName(wideName, CommandWindowHandle(this));
  auto* form = dynamic_cast<widgets::TBaseModalForm*>(made.get());
  if (!form) {
    LogUnknownClass("uirunvclformcommand", className);  // a form of that name, but not a modal one
    return;
  }
  form->SetTagElement(RefPtr<IBOMObject>(target));
  auto pending = std::make_shared<PendingForm>();
  pending->command = RefPtr<TUIRunVCLFormCommand>(this);
  form->SetOnModalResult([pending](widgets::Form&, int result) {
    pending->reported = true;
    pending->command->FormGone(result);
  });
  pending.reset();  // the handler holds it now
  app->Adopt(std::move(made));
  widgets::Guarded("uirunvclformcommand", [&] {
    ::SendMessageW(form->Handle(), kPrepareFormMessage, 0, 0);
    showing_ = true;
    form->ShowModal();
  });
  if (!form->ModalState()) {
    showing_ = false;
    form->Release();
  }
}

bool TUIRunVCLFormCommand::SetModalResultSink(IUIModalResultSink* sink) {
  if (!showing_) return false;
  sink_ = RefPtr<IUIModalResultSink>(sink);
  return true;
}

void TUIRunVCLFormCommand::FormGone(int modalResult) noexcept {
  if (!showing_) return;
  showing_ = false;
  RefPtr<IUIModalResultSink> sink = std::move(sink_);
  sink_.reset();
  if (modalResult == widgets::mrOk)
    handled_ = -1;
  else if (modalResult == widgets::mrCancel)
    handled_ = -2;
  else
    return;  // any other result leaves the handled value and starts no follow-up
  if (sink) widgets::Guarded("modal result", [&] { sink->ApplyModalResult(handled_); });
}

void TUIShowDialogCommand::Initialize() {
  TUIElementActiveCommand::Initialize();
  typeName_ = "uishowdialogcommand";
}

void TUIShowDialogCommand::ExecuteOn(IUIElement* target) {
  const std::string className = ParamText(this, "ControlName", kUndefinedName);
  std::unique_ptr<widgets::TUIResourceBasedDialog> dialog = widgets::CreateResourceDialog(AnsiToWide(className));
  if (!dialog) {
    LogUnknownClass("uishowdialogcommand", className);
    return;
  }
  dialog->ShowDialog(CommandWindowHandle(this), target);
}

}  // namespace cadrelle
