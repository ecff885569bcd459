#pragma once
// The resource dialogs the configuration program starts by class name (show-dialog command):
// "TAboutDialog" (the About box) and "TCheckForUpdatesDialog" (a manual update check with its
// dialog). The element they are shown for reaches the options that decide the check's flags.
#include "ui/widgets/modal/resource_based_dialog.h"

namespace cadrelle::widgets {

class TAboutDialog : public TUIResourceBasedDialog {
 public:
  void ShowDialog(HWND parentWindow, IBOMObject* element) override;
};

class TCheckForUpdatesDialog : public TUIResourceBasedDialog {
 public:
  void ShowDialog(HWND parentWindow, IBOMObject* element) override;
};

// Registers both (a second call does nothing).
void RegisterProgramDialogs();

}  // namespace cadrelle::widgets
