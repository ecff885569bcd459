#pragma once
// The commands that write params of their target: "uisetparamcommand" sets one param to a
// stored value, "uicopyparamscommand" copies params from a source object named by a path and
// an item name.
#include "ui/core/commands/element_active_command.h"

namespace cadrelle {

// "ParamName" := "ParamValue" on the target, the value as stored (text, number or boolean).
// A param the target lacks is added first only with "AllowCreate"; setting alone never adds it.
class TUISetParamCommand : public TUIElementActiveCommand {
 public:
  void ExecuteOn(IUIElement* target) override;

 protected:
  void Initialize() override;
};

// Source: the object at "SourceObject" (relative to the command), then its item named
// "ParamValue". "SourceParam" lists "name" or "source=>target" entries separated by ";"; each
// param the source has is copied in order, one it lacks is skipped.
class TUICopyParamsCommand : public TUIElementActiveCommand {
 public:
  void ExecuteOn(IUIElement* target) override;

 protected:
  void Initialize() override;
};

}  // namespace cadrelle
