// The center and the configuration program: the center keeps a UI context for the program to
// fetch (messenger code 12), starts the program or wakes the running one, and hands commands
// to its handler window.
#include <windows.h>

#include <shellapi.h>

#include "center/core/center_app.h"
#include "center/core/handler_window_ids.h"
#include "center/core/pending_update.h"
#include "foundation/app/app_routines.h"
#include "foundation/app/config_requests.h"
#include "foundation/app/single_instance.h"
#include "foundation/integration/html_help.h"
#include "support/messenger/wire_format.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"

namespace cadrelle::center {
namespace {

constexpr wchar_t kConfigProgramFileName[] = L"CadrelleConfig.exe";
constexpr char kConfigHandlerClass[] = "Tarnwell_ConfigBuilderHandlerWindow";
constexpr UINT kConfigCommandTimeoutMs = 500;

}  // namespace

void TCCApp::OpenConfiguration(int context, const std::string& value, const std::wstring& parameter) {
  {
    std::lock_guard<std::mutex> lock(pendingLock_);
    pendingContext_ = PackValues({static_cast<std::int32_t>(context), value, WideToAnsi(parameter)});
  }
  RunConfigurationProgram(context, parameter.empty() ? std::wstring() : L"-ui_context \"" + parameter + L"\"");
}

void TCCApp::RunConfigurationProgram(int context, const std::wstring& commandLine) {
  SingleAppInstance instance(messenger::kConfigInstanceName);
  if (instance.IsAnotherInstanceRunning()) {
    instance.ActivateFirstInstance(context);
    // A request for the program to fetch (not a plain "come forward").
    if (ConfigRequestOf(context) != 0)
      WatchConfigurationProgram(instance.LastRecord().ownerProcessId, context, commandLine);
    return;
  }
  const std::wstring folder = ProgramFolder();
  const std::wstring program = folder + kConfigProgramFileName;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // A missing program is no reason for a box of the shell inside the resident center.
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.hwnd = HandlerWindow();
  info.lpFile = program.c_str();
  info.lpParameters = commandLine.empty() ? nullptr : commandLine.c_str();
  info.lpDirectory = folder.c_str();
  info.nShow = SW_SHOW;
  ::ShellExecuteExW(&info);
}

// The program the request was handed to may never fetch it: its loop ended just then, or it
// broke off. When it ends with the request still pending, a new program is started for it.
void TCCApp::WatchConfigurationProgram(DWORD process, int context, const std::wstring& commandLine) {
  std::lock_guard<std::mutex> lock(configWatchLock_);
  configContext_ = context;
  configCommandLine_ = commandLine;
  configWatch_.Watch(process, HandlerWindow(), kConfigProgramEndedMessage);
}

void TCCApp::ConfigurationProgramEnded() {
  int context = 0;
  std::wstring commandLine;
  {
    std::lock_guard<std::mutex> lock(configWatchLock_);
    configWatch_.Stop();
    context = configContext_;
    commandLine = configCommandLine_;
  }
  {
    std::lock_guard<std::mutex> lock(pendingLock_);
    if (pendingContext_.empty()) return;
  }
  RunConfigurationProgram(context, commandLine);
}

void TCCApp::SendConfigCommand(const std::string& objectName, const std::string& commandName,
                               const std::string& commandData) {
  const HWND window = ::FindWindowA(kConfigHandlerClass, "Cadrelle");
  if (!window) return;
  std::string text = "\\ObjectName=" + objectName + "\\CommandName=" + commandName;
  if (!commandData.empty()) text += "\\CommandData={" + commandData + "}";
  COPYDATASTRUCT data{};
  data.dwData = 0;
  data.cbData = static_cast<DWORD>(text.size());
  data.lpData = text.data();
  DWORD_PTR answer = 0;
  ::SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_BLOCK,
                        kConfigCommandTimeoutMs, &answer);
}

void TCCApp::ShowHelp(const std::wstring& topic) { ShowHelpTopic(HandlerWindow(), topic); }

std::wstring TCCApp::PendingNewVersion() { return PendingUpdate().version; }

// The click on the new-version balloon: the setup installs interactively and starts the
// center again afterwards.
bool TCCApp::StartPendingSetup() { return RunPendingSetup(false, true); }

}  // namespace cadrelle::center
