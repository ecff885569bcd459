#pragma once
// Commands over the whole configuration: back it up into "FileName", restore it from there
// (stopping and restarting the center around it, then rebuilding the program's model from the
// restored files) and send it by e-mail on a thread of its own.
#include <windows.h>

#include "ui/core/commands/ui_command.h"

namespace cadrelle::config {

// How long a restore waits for the center to end before it gives up and changes nothing.
inline constexpr DWORD kRestoreCenterWaitMs = 15000;

// "uibackupconfigcommand": failures in an error box; the handled value stays as it was.
class TUIBackupConfigCommand : public TUICommand {
 public:
  void Execute() override;

 protected:
  void Initialize() override;
};

// "uirestoreconfigcommand": a file that does not exist does nothing. A center that does not end
// in time is left running and nothing is restored (an error box says so).
class TUIRestoreConfigCommand : public TUICommand {
 public:
  void Execute() override;

 protected:
  void Initialize() override;

 private:
  void RestartModel();
};

// "uisendconfigcommand": to "SendToName" at "SendToAddress"; the thread reports its failures.
class TUISendConfigCommand : public TUICommand {
 public:
  void Execute() override;

 protected:
  void Initialize() override;
};

}  // namespace cadrelle::config
