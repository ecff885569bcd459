#include "ui/controls/commands/select_window_command.h"

#include <memory>

#include "support/windows/picked_windows.h"
#include "support/windows/window_info.h"
#include "ui/controls/commands/command_window.h"
#include "ui/controls/picker/select_window_form.h"
#include "ui/widgets/application.h"
#include "ui/widgets/error_report.h"

namespace cadrelle {

void TUISelectWindowCommand::Initialize() {
  TUIElementActiveCommand::Initialize();
  typeName_ = "uiselectwindowcommand";
}

void TUISelectWindowCommand::ExecuteOn(IUIElement* target) {
  widgets::Application* app = widgets::Application::Current();
  if (!app) return;  // no message loop to show a form in
  auto made = std::make_unique<TSelectWindowFromListForm>(CommandWindowHandle(this));
  TSelectWindowFromListForm* form = made.get();
  form->SetTagElement(RefPtr<IBOMObject>(target));
  RefPtr<TUISelectWindowCommand> self(this);
  form->SetOnModalResult([self, form](widgets::Form& sender, int result) {
    self->FormResult(sender.TagElement(), form->SelectedWindow(), result);
  });
  app->Adopt(std::move(made));
  widgets::Guarded("uiselectwindowcommand", [&] { form->Execute(); });
  if (!form->ModalState()) form->Release();
}

void TUISelectWindowCommand::FormResult(IBOMObject* target, HWND chosen, int modalResult) {
  if (modalResult == widgets::mrCancel) {
    handled_ = -2;
    return;
  }
  if (modalResult != widgets::mrOk) return;
  handled_ = -1;
  if (!chosen || !target) return;
  TWindowInfo info;
  FillWindowInfo(chosen, false, info);
  // The record lives for the two changes only; its token resolves to nothing afterwards.
  const PublishedWindow published(std::move(info));
  target->SetParam("WindowHandle", Value::Int64(0));
  target->SetParam("WindowHandle", Value::Int64(published.Token()));
}

}  // namespace cadrelle
