#pragma once
// "uichangeiconcommand": the system's icon picker for the target's "IconValue", started at the
// file and index its storage part names (else the system's shell32.dll, index 0); the chosen
// icon goes in as the small icon's description followed by the large one's named "big", each
// with the file and index as storage. Its own "IconFileName" (written by a reader) gives the
// bound element the icons at index 0 of that file, or, when it has none, the element's icons
// as they are with their storage cleared; the first change after the command is made or bound
// anew is the reader's first reading and changes nothing.
#include <functional>
#include <string>

#include "ui/core/commands/element_active_command.h"

namespace cadrelle {

class TUIChangeIconCommand : public TUIElementActiveCommand {
 public:
  void ExecuteOn(IUIElement* target) override;

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;

 private:
  void IconFileChanged(const std::wstring& file);

  bool skipIconFileChange_ = true;
};

// The icon picker: opens at the file and index and gives the choice back in them; false when
// the user cancelled. The shell's (PickIconDlg) unless replaced; null puts it back. Wine 8's
// picker fails before it shows (it answers -1), so the tests put a picker of their own here.
using IconPicker = std::function<bool(HWND owner, std::wstring& file, int& index)>;
void SetIconPicker(IconPicker picker);

// The small and the "big" icon at the index of the file as one description, each with the
// file and the index as storage; empty when the file has no icon there.
std::string FileIconDescription(const std::wstring& file, int index);
// Each "icon" item of the description kept as it is, followed by a storage part with an empty
// name and the index 0.
std::string WithStorageCleared(std::string_view description);

}  // namespace cadrelle
