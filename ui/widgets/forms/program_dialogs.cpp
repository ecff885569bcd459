#include "ui/widgets/forms/program_dialogs.h"

#include "foundation/about/about_dialog.h"
#include "foundation/objectmodel/bom_interfaces.h"
#include "foundation/update/update_checker.h"

namespace cadrelle::widgets {
namespace {

// A manual check owned by the window; the element's tree holds the options.
void ManualCheck(HWND owner, const RefPtr<IBOMObject>& element) {
  UpdateCheckSettings settings;
  settings.flags = UpdateCheckFlags(false, element.get());
  settings.owner = owner;
  CheckForUpdates(std::move(settings));
}

}  // namespace

void TAboutDialog::ShowDialog(HWND parentWindow, IBOMObject* element) {
  AboutDialogParams params = DefaultAboutParams();
  params.checkForUpdates = [context = RefPtr<IBOMObject>(element)](HWND dialog) { ManualCheck(dialog, context); };
  ShowAboutDialog(parentWindow, std::move(params));
}

void TCheckForUpdatesDialog::ShowDialog(HWND parentWindow, IBOMObject* element) {
  ManualCheck(::GetActiveWindow() ? ::GetActiveWindow() : parentWindow, RefPtr<IBOMObject>(element));
}

void RegisterProgramDialogs() {
  if (CreateResourceDialog(L"TAboutDialog")) return;
  RegisterResourceDialogClass(L"TAboutDialog", [] { return std::make_unique<TAboutDialog>(); });
  RegisterResourceDialogClass(L"TCheckForUpdatesDialog", [] { return std::make_unique<TCheckForUpdatesDialog>(); });
}

}  // namespace cadrelle::widgets
