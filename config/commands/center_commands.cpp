#include "config/commands/center_commands.h"

#include <shellapi.h>

#include <string>

#include "foundation/app/app_routines.h"
#include "ui/core/element/param_access.h"

namespace cadrelle::config {

namespace {

constexpr DWORD kCenterPollMs = 500;

void AddVariantParams(TUICommand& command, std::initializer_list<const char*> names) {
  for (const char* name : names) command.AddParam(name, Value(std::wstring()), kParamPersistable);
}

// Icon, hint and label caption from the variant's params ("Load", "Unload", ...).
void ShowVariant(TUICommand& command, const std::string& variant) {
  command.SetParam("Icon", Value(ParamWide(&command, variant + "Icon", L"")));
  command.SetParam("Hint", Value(ParamWide(&command, variant + "Hint", L"")));
  command.SetParam("LabelCaption", Value(ParamWide(&command, variant + "Caption", L"")));
}

}  // namespace

bool StartCenterProgram() {
  const std::wstring folder = ProgramFolder();
  const std::wstring program = folder + L"CadrelleCenter.exe";
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, nullptr, program.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL));
  return result > 32;
}

bool StopCenterAndWait(DWORD timeoutMs) {
  SendCenterCommand(kCenterCommandUnload, {});
  for (const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;;) {
    if (!IsCenterInstanceActive()) return true;
    if (::GetTickCount64() >= deadline) return false;
    ::Sleep(kCenterPollMs);  // the main thread blocks here by design: the restore waits for it
  }
}

void TUILoadUnloadControlCenterCommand::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uiloadunloadcentercommand";
  AddVariantParams(*this, {"LoadIcon", "LoadCaption", "LoadHint", "UnloadIcon", "UnloadCaption", "UnloadHint",
                           "LabelCaption"});
}

void TUILoadUnloadControlCenterCommand::Update() {
  TUICommand::Update();
  ShowVariant(*this, IsCenterInstanceActive() ? "Unload" : "Load");
  SetEnabled(true);
  handled_ = -1;
}

void TUILoadUnloadControlCenterCommand::Execute() {
  TUICommand::Execute();
  if (IsCenterInstanceActive())
    SendCenterCommand(kCenterCommandUnload, {});
  else
    StartCenterProgram();
  handled_ = -1;
}

void TUISuspendResumeControlCenterCommand::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uisuspendresumecentercommand";
  AddVariantParams(*this, {"SuspendIcon", "SuspendCaption", "SuspendHint", "ResumeIcon", "ResumeCaption",
                           "ResumeHint", "LabelCaption"});
}

void TUISuspendResumeControlCenterCommand::Update() {
  TUICommand::Update();
  ShowVariant(*this, IsCenterRunning() ? "Suspend" : "Resume");
  SetEnabled(IsCenterInstanceActive());
  handled_ = -1;
}

void TUISuspendResumeControlCenterCommand::Execute() {
  TUICommand::Execute();
  SendCenterCommand(IsCenterRunning() ? kCenterCommandSuspend : kCenterCommandResume, {});
  handled_ = -1;
}

}  // namespace cadrelle::config
