#pragma once
// The root of the window-rule model, "/BL": the specific rules ("window_rules") and the default
// rule, kept in the user's rules file. The configuration program saves it on request and then
// tells the center that the rules changed.
#include <string_view>

#include "model/rules/model_base.h"

namespace cadrelle {

class TDorvelWindows : public TModelBaseObject {
 public:
  std::string_view ModelClassName() const override { return "TDorvelWindows"; }
#if defined(CADRELLE_MODEL_CONFIG)
  // "SaveSettings" saves the root into its own storage file; the center is told unless the
  // command carries no_center_notify, in which case the command gets reload_flags as the sign
  // that the rules were saved. Any other command goes to the rules list.
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  // "SaveSettings" is enabled when there is something to save; other commands ask the rules
  // list.
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  bool CanSaveSettings() { return IsModified(); }
  // The save wrote the file: the center reloads when it was asked to and is running.
  void ClearModified() override;
#endif

 protected:
  // Creates "window_rules" and "DefaultWindowRule".
  void Initialize() override;

 private:
#if defined(CADRELLE_MODEL_CONFIG)
  bool notifyCenter_ = false;
#endif
};

}  // namespace cadrelle
