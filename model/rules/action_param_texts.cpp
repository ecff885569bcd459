// The center's parameter strings of actions, and the icons of the minimize action that its
// rule publishes in its extra list (docs/rule-publication.md).
#include "model/rules/actions.h"

#if defined(CADRELLE_MODEL_CENTER)

#include <cstdio>

#include "foundation/base/window_descriptions.h"
#include "foundation/icons/icon_descriptions.h"
#include "model/rules/param_texts.h"
#include "model/rules/param_values.h"
#include "model/rules/window_rules.h"
#include "support/text/crc32.h"
#include "support/text/packed_values.h"

namespace cadrelle {

namespace {

// The icon an icon description gives, or the system's application icon when it gives none:
// the hook libraries draw these handles, so there is always one.
HICON IconOrFallback(std::string_view description, std::string_view name) {
  if (HICON icon = LoadNamedIcon(description, name, true)) return icon;
  return ::LoadIconW(nullptr, IDI_APPLICATION);
}

std::string CrcKey(std::uint32_t crc) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
  return text;
}

}  // namespace

std::string TAction::GetParamString() {
  std::string text = GetTypeName() + "{";
  AppendFreeTextPair(text, "name", GetName(), this);
  AppendPair(text, "save_current_operation", BoolText(ParamBool(*this, "save_current_operation", false)));
  const std::string localized = LocalizedParamsValue(GetTypeName());
  if (!localized.empty()) AppendPair(text, "localized_params", localized);
  text += GetExtraParamText();
  text += '}';
  return text;
}

std::string TAltMinimizeAction::GetExtraParamText() {
  std::string text;
  AppendFreeTextPair(text, "tray_icon_mode", ParamTextOr(*this, "tray_icon_mode", "toggle"), this);
  AppendFreeTextPair(text, "edge_icon_mode", ParamTextOr(*this, "edge_icon_mode", "icon"), this);
  struct Flag {
    const char* name;
    bool defaultValue;
  };
  for (const Flag& flag : {Flag{"permanent_edge_icon", false}, Flag{"use_large_icon", false},
                           Flag{"keep_icon_on_top", true}, Flag{"save_icon_pos", false},
                           Flag{"use_double_click", false}, Flag{"prevent_restore", false}})
    AppendPair(text, flag.name, BoolText(ParamBool(*this, flag.name, flag.defaultValue)));
  const bool customIcon = ParamBool(*this, "use_custom_icon", false);
  AppendPair(text, "use_custom_icon", BoolText(customIcon));
  if (customIcon) {
    AppendPair(text, "new_window_icon", iconKey_);
    AppendPair(text, "new_window_icon_small", iconKey_.empty() ? iconKey_ : iconKey_ + "_SMALL");
  }
  return text;
}

void TAltMinimizeAction::AfterAttach() {
  TAction::AfterAttach();
  RefPtr<TWindowRule> rule = FindByPath("../..").Query<TWindowRule>();
  if (!rule) return;
  // The icons are loaded whether or not the action uses them now: they are the rule's, and
  // the handles stay valid while the center runs.
  const std::string description = ParamText(*this, "new_window_icon");
  const HICON small = IconOrFallback(description, "");
  const HICON big = IconOrFallback(description, "big");
  iconKey_ = CrcKey(Crc32OfTextNoCase(description));
  rule->AddExtraParam(iconKey_ + "_SMALL", IntegerToHex(PackedHandle(small)));
  rule->AddExtraParam(iconKey_, IntegerToHex(PackedHandle(big)));
}

}  // namespace cadrelle

#endif
