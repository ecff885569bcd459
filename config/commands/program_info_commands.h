#pragma once
// Commands that ask the user or the system and open help and web pages: a yes-or-no question
// whose answer is the handled value, a help topic of the nearest control that names one, a
// product web page, and the system's major version as the handled value.
#include <string>

#include "ui/core/commands/ui_command.h"

namespace cadrelle::config {

// "uiquerycommand": a message box of "Query", "QueryCaption" and the MB_ flags "QueryFlags",
// owned by the command's window; the box's answer (IDYES 6, IDCANCEL 2, ...) is handled.
class TUIQueryCommand : public TUICommand {
 public:
  void Execute() override;

 protected:
  void Initialize() override;
};

// "uishowhelpcommand": the command's own "HTMLHelpPage" and "HTMLHelpID", else those of the
// focused control and its parents, each from the nearest that has it.
class TUIShowHelpCommand : public TUICommand {
 public:
  void Update() override;
  void Execute() override;
  // Page followed by id as the command would open it now.
  std::wstring HelpTopic();

 protected:
  void Initialize() override;
};

// "uivisitwebpagecommand": the product web page "PageId" with the source tag "PageSource".
class TUIVisitWebPageCommand : public TUICommand {
 public:
  void Update() override;
  void Execute() override;

 protected:
  void Initialize() override;
};

// "uigetwin32majorversion": handled := the system's major version number.
class TUIGetWin32MajorVersion : public TUICommand {
 public:
  void Execute() override;

 protected:
  void Initialize() override;
};

}  // namespace cadrelle::config
