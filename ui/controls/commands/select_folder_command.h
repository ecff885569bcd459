#pragma once
// "uiselectfoldercommand": the shell's folder browser, owned by the command's window, opened at
// the folder remembered in "LastUsedDir" (a shell item list as hex text, not a path); the chosen
// folder's path goes into the target's "ParamName" and the follow-up "Command" runs.
#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <string_view>

#include "ui/core/commands/element_active_command.h"

namespace cadrelle {

// A stored item list (the stream form: a 16-bit size, then the items) is taken only when every
// item's size field stays inside the bytes and the list ends with its zero terminator.
bool IsWellFormedIDListStream(std::string_view bytes) noexcept;

// The folder browser: shows what the description asks for and gives back the chosen folder's
// item list (the caller frees it with CoTaskMemFree), null when the user cancelled. The shell's
// (SHBrowseForFolderW) unless replaced; null puts it back. Wine's browser cannot be driven to a
// folder, so the tests put a browser of their own here.
using FolderBrowser = std::function<ITEMIDLIST*(BROWSEINFOW& browse)>;
void SetFolderBrowser(FolderBrowser browser);

class TUISelectFolderCommand : public TUIElementActiveCommand {
 public:
  void ExecuteOn(IUIElement* target) override;

 protected:
  void Initialize() override;
};

}  // namespace cadrelle
