#include "model/options/upgrade/upgrade_registration.h"

#include "model/options/upgrade/object_rules.h"
#include "model/options/upgrade/registry_rules.h"
#include "model/options/upgrade/rule_lists.h"
#include "model/options/upgrade/upgrade_converters.h"
#include "support/objects/class_registry.h"
#include "ui/core/converters/element_converters.h"
#include "ui/core/converters/hotkey_converter.h"
#include "ui/core/converters/text_converters.h"
#include "ui/core/converters/value_converters.h"

namespace cadrelle {

namespace {

void RegisterIfAbsent(TAbstractClass cls, std::string_view name) {
  if (!FindObjectClass(name)) RegisterObjectClass(cls, name);
}

}  // namespace

void RegisterConfigUpgradeClasses() {
  // General converters that upgrade rules may name; the programs' dataflow registration has
  // them already where it ran first.
  RegisterIfAbsent(ClassRef<TUIDirectCopy>, "direct_copy");
  RegisterIfAbsent(ClassRef<TUIIfEqual>, "if_equal");
  RegisterIfAbsent(ClassRef<TUIIfUnequal>, "if_unequal");
  RegisterIfAbsent(ClassRef<TUIHotKey>, "convert_hotkey");
  RegisterIfAbsent(ClassRef<TUIUncondSet>, "uncond_set");
  RegisterIfAbsent(ClassRef<TUIAlterSource>, "alter_source");
  RegisterIfAbsent(ClassRef<TUIBitTest>, "bittest");
  RegisterIfAbsent(ClassRef<TUIBitSet>, "bitset");
  RegisterIfAbsent(ClassRef<TUIStrToHex>, "str_to_hex");
  RegisterIfAbsent(ClassRef<TUIHasNotParam>, "has_not_param");
  RegisterIfAbsent(ClassRef<TUIHasParam>, "has_param");
  RegisterIfAbsent(ClassRef<TUICheckToSet>, "check_to_set");
  RegisterIfAbsent(ClassRef<TUITokenFilter>, "token_filter");

  RegisterObjectClass(ClassRef<TYesNoToBoolean>, "YesNoToBoolean");
  RegisterObjectClass(ClassRef<TOrOperator>, "OrOperator");
  RegisterObjectClass(ClassRef<TAndOperator>, "AndOperator");
  RegisterObjectClass(ClassRef<TWinSizeOperator>, "WinSizeOperator");
  RegisterObjectClass(ClassRef<TNegAndShiftConverter>, "NegAndShift");
  RegisterObjectClass(ClassRef<TCaseOperator>, "CaseOperator");
  RegisterObjectClass(ClassRef<TSequenceOperator>, "SequenceOperator");
  RegisterObjectClass(ClassRef<TOldHotkeyConverter>, "OldHotkeyConverter");
  RegisterObjectClass(ClassRef<TValueMapper>, "ValueMapper");
  RegisterObjectClass(ClassRef<TPrefixOperator>, "PrefixOperator");

  RegisterObjectClass(ClassRef<TRule>, "Rule");
  RegisterObjectClass(ClassRef<TSimpleRule>, "SimpleRule");
  RegisterObjectClass(ClassRef<TRuleListRule>, "RuleList");
  RegisterObjectClass(ClassRef<TApplyRuleRule>, "ApplyRule");
  RegisterObjectClass(ClassRef<TMultiArgRule>, "MultiArgRule");
  RegisterObjectClass(ClassRef<TConfigConverter>, "ConfigConverter");
  RegisterObjectClass(ClassRef<TSplitterRule>, "SplitterRule");
  RegisterObjectClass(ClassRef<TAddObjectRule>, "AddObjectRule");
  RegisterObjectClass(ClassRef<TRuleListForBOMRule>, "RuleListForBOM");
  RegisterObjectClass(ClassRef<TMultiTargetRule>, "MultiTargetRule");
  RegisterObjectClass(ClassRef<TDeleteObjectRule>, "DeleteObjectRule");
  RegisterObjectClass(ClassRef<TDeleteAllObjectsRule>, "DeleteAllObjectsRule");
  RegisterObjectClass(ClassRef<TCopyBOMObjectRule>, "CopyBOMObjectRule");
  RegisterObjectClass(ClassRef<TCopyCollectionsParamsRule>, "CopyCollectionsParamsRule");
  RegisterObjectClass(ClassRef<TConditionalRule>, "ConditionalRule");
  RegisterObjectClass(ClassRef<TCopyToRegistryRule>, "CopyToRegistryRule");
  RegisterObjectClass(ClassRef<TChangeRegistrySubParamValueRule>, "ChangeRegistrySubParamValueRule");
  RegisterObjectClass(ClassRef<TChangeRegistrySubParamRule>, "ChangeRegistrySubParamRule");
  RegisterObjectClass(ClassRef<TUpdateHighestUsedIdRule>, "UpdateHighestUsedId");
  RegisterObjectClass(ClassRef<TRunMacroSubagentLagParamIntoDelaySubagentObject>,
                      "RunMacroSubagentLagParamIntoDelaySubagentObject");
}

}  // namespace cadrelle
