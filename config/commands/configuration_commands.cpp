#include "config/commands/configuration_commands.h"

#include <string>
#include <vector>

#include "config/commands/center_commands.h"
#include "config/sending/send_config.h"
#include "foundation/app/app_routines.h"
#include "foundation/backup/configuration_backup.h"
#include "foundation/languages/multi_languages.h"
#include "support/os/product_names.h"
#include "ui/controls/commands/command_window.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/ui_control_interfaces.h"
#include "ui/core/element/param_access.h"

namespace cadrelle::config {

namespace {

void ShowError(IBOMObject* command, const std::wstring& text, std::wstring_view titleId, std::wstring_view title) {
  const std::wstring caption = GetLanguageString(titleId, title);
  ::MessageBoxW(CommandWindowHandle(command), text.c_str(), caption.c_str(), MB_ICONERROR);
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void SetRestartFlag(IBOMObject* node) {
  if (!node->AddParam("NeedToRestart", Value::Bool(true), 0)) node->SetParam("NeedToRestart", Value::Bool(true));
}

}  // namespace

void TUIBackupConfigCommand::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uibackupconfigcommand";
  AddParam("FileName", Value(std::wstring()), kParamPersistable);
}

void TUIBackupConfigCommand::Execute() {
  const std::wstring file = ParamWide(this, "FileName", L"");
  if (file.empty()) return;
  std::wstring error;
  if (!BackupConfiguration(kProductAbbreviation, file, error, false, {}, false))
    ShowError(this, error, L"BRC_BackupError_Title", L"Backup error");
}

void TUIRestoreConfigCommand::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uirestoreconfigcommand";
  AddParam("FileName", Value(std::wstring()), kParamPersistable);
}

void TUIRestoreConfigCommand::Execute() {
  TUICommand::Execute();
  const std::wstring file = ParamWide(this, "FileName", L"");
  if (!FileExists(file)) return;
  const bool wasActive = IsCenterInstanceActive();
  if (wasActive && !StopCenterAndWait(kRestoreCenterWaitMs)) {
    ShowError(this, L"The center did not end in time; nothing was restored.", L"BRC_RestoreError_Title",
              L"Restore error");
    return;
  }
  std::wstring error;
  const bool ok = RestoreConfiguration(kProductAbbreviation, file, error);
  if (!ok) ShowError(this, error, L"BRC_RestoreError_Title", L"Restore error");
  if (wasActive) StartCenterProgram();
  if (ok) RestartModel();
}

// The run routine builds the model anew once the last window closed and the loop ended.
void TUIRestoreConfigCommand::RestartModel() {
  RefPtr<IBOMObject> root = FindByPath("/");
  if (!root) return;
  SetRestartFlag(root.get());
  RefPtr<IUI> ui = root->FindByPath("UI").Query<IUI>();
  if (!ui) return;
  SetRestartFlag(ui.get());
  std::vector<RefPtr<IUIWindow>> windows;
  ui->ForEachWindow(
      0, [](void* all, IUIWindow* window, intptr_t) {
        static_cast<std::vector<RefPtr<IUIWindow>>*>(all)->push_back(RefPtr<IUIWindow>(window));
      },
      &windows);
  for (const RefPtr<IUIWindow>& window : windows) window->Close(true);
}

void TUISendConfigCommand::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uisendconfigcommand";
  AddParam("SendToName", Value(std::wstring()), kParamPersistable);
  AddParam("SendToAddress", Value(std::wstring()), kParamPersistable);
}

void TUISendConfigCommand::Execute() {
  TUICommand::Execute();
  HWND owner = nullptr;
  if (RefPtr<IBOMObject> root = FindByPath("/"))
    if (RefPtr<IUI> ui = root->FindByPath("UI").Query<IUI>())
      if (RefPtr<IUIWindow> main = ui->GetMainWindow()) owner = GetWindowHandleOfElement(main.get());
  StartSendConfigThread(
      MakeSendConfigParams(owner, ParamWide(this, "SendToName", L""), ParamWide(this, "SendToAddress", L"")));
  handled_ = -1;
}

}  // namespace cadrelle::config
