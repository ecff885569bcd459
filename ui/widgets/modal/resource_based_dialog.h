#pragma once
// Dialogs built from dialog resources and started by class name (the "ControlName" of a
// show-dialog command): a class registers a factory under its name; the command makes one
// and calls ShowDialog with its window and element.
#include <windows.h>

#include <functional>
#include <memory>
#include <string_view>

namespace cadrelle {
class IBOMObject;
}

namespace cadrelle::widgets {

class TUIResourceBasedDialog {
 public:
  virtual ~TUIResourceBasedDialog() = default;
  virtual void ShowDialog(HWND parentWindow, IBOMObject* element) = 0;
};

using ResourceDialogFactory = std::function<std::unique_ptr<TUIResourceBasedDialog>()>;

void RegisterResourceDialogClass(std::wstring_view className, ResourceDialogFactory factory);
// Null when no class of the name is registered.
std::unique_ptr<TUIResourceBasedDialog> CreateResourceDialog(std::wstring_view className);
void ClearResourceDialogClasses();

}  // namespace cadrelle::widgets
