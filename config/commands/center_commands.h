#pragma once
// The commands that start, stop, suspend and resume the center. Each shows the variant of its
// icon, hint and label caption that fits the center's state (readers fill the variants from the
// language strings); "Caption" stays as it is, a label beside the button shows "LabelCaption".
#include <windows.h>

#include "ui/core/commands/ui_command.h"

namespace cadrelle::config {

// Starts "CadrelleCenter.exe" of the program folder by its full path (never by a search), with
// the program folder as working folder. False when the shell refused.
bool StartCenterProgram();

// Asks the center to end and waits, checking every 500 ms, until its single-instance section is
// free or the time is up; true when it is gone.
bool StopCenterAndWait(DWORD timeoutMs);

// "uiloadunloadcentercommand": unloads a running center (code 3), else starts it.
class TUILoadUnloadControlCenterCommand : public TUICommand {
 public:
  void Update() override;
  void Execute() override;

 protected:
  void Initialize() override;
};

// "uisuspendresumecentercommand": suspends a running center (code 10) or resumes a suspended
// one (code 11); disabled while no center exists.
class TUISuspendResumeControlCenterCommand : public TUICommand {
 public:
  void Update() override;
  void Execute() override;

 protected:
  void Initialize() override;
};

}  // namespace cadrelle::config
