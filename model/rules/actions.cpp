#include "model/rules/actions.h"

#include <windows.h>

#include <cstdio>

#include "model/rules/kind_names.h"
#include "model/rules/param_values.h"

namespace cadrelle {

namespace {

double NumberOr(IBOMObject& object, std::string_view name, double defaultValue) {
  Value value;
  if (!object.FindParam(name, value)) return defaultValue;
  try {
    return value.ToDouble();
  } catch (const ConversionError&) {
    return defaultValue;
  }
}

}  // namespace

std::string FormatSeconds(double seconds) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", seconds);
  std::string text(buffer);
  char separator[8] = {};
  if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 0 &&
      separator[0] && separator[0] != '.') {
    if (const auto dot = text.find('.'); dot != std::string::npos)
      text.replace(dot, 1, separator);
  }
  return text;
}

AltMinimizeDisplay MakeAltMinimizeDisplay(IBOMObject& settings) {
  AltMinimizeDisplay display;
  const std::string tray = ParamTextOr(settings, "tray_icon_mode", "toggle");
  if (tray == "toggle")
    display.trayText = "%AMA_Toggle%";
  else if (tray == "permanent")
    display.trayText = "%AMA_Permanent%";
  else if (tray == "nothing")
    display.trayText = "%AMA_NoIcon%";

  display.edgeText =
      ParamTextOr(settings, "edge_icon_mode", "icon") == "icon" ? "%AMA_Icon%" : "%AMA_Preview%";
  const bool permanent = ParamBool(settings, "permanent_edge_icon", false);
  const bool large = ParamBool(settings, "use_large_icon", false);
  const bool onTop = ParamBool(settings, "keep_icon_on_top", true);
  const bool savePosition = ParamBool(settings, "save_icon_pos", false);
  if (permanent || large || onTop || savePosition) {
    if (permanent) display.edgeText += ", %AMA_Permanent%";
    if (large) display.edgeText += ", %AMA_Large%";
    if (onTop) display.edgeText += ", %AMA_OnTop%";
    // A permanent edge icon keeps its place whether or not the user asked for it.
    if (permanent || savePosition) display.edgeText += ", %AMA_SavePosition%";
  }
  return display;
}

// ------------------------------------------------------------------------------- TAction

void TAction::Initialize() {
  TEnabledItem::Initialize();
  elementTag_ = "action";
  AddParam("save_current_operation", Value(false), kParamPersistable);
}

#if defined(CADRELLE_MODEL_CONFIG)
void TAction::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  TEnabledItem::ExecuteCommand(command, sender);
  if (!command || command->GetHandled() != 0) return;
  if (command->GetName() != "uigetagentdisplayvalue") return;
  command->AddParam("AgentDisplayValue", Value(GetDisplayText(sender)), 0);
  command->SetHandled(-1);
}
#endif

void TActions::Initialize() {
  TModelNodeBase::Initialize();
  typeName_ = kActionsType;
  elementTag_ = kActionsType;
  contentItemType_.clear();
  contentItemTag_ = "action";
}

// ----------------------------------------------------------------------------- the kinds

void TAltMinimizeAction::Initialize() {
  TAction::Initialize();
  typeName_ = kAltMinimizeActionType;
  AddParam("tray_icon_mode", Value("toggle"), kParamPersistable);
  AddParam("edge_icon_mode", Value("icon"), kParamPersistable);
  AddParam("permanent_edge_icon", Value(false), kParamPersistable);
  AddParam("use_large_icon", Value(false), kParamPersistable);
  AddParam("keep_icon_on_top", Value(true), kParamPersistable);
  AddParam("save_icon_pos", Value(false), kParamPersistable);
  AddParam("use_double_click", Value(false), kParamPersistable);
}

std::string TAltMinimizeAction::GetDisplayText(IBOMObject* agent) {
  if (!agent) return {};
  const std::string mode = ParamTextOr(*agent, "minimize_mode", "tray");
  if (mode == "tray") return "%AMA_ToTray%";
  if (mode == "edge") return "%AMA_OnScreen%";
  return {};
}

#if defined(CADRELLE_MODEL_CONFIG)
Value TAltMinimizeAction::GetDisplayValue(IUIElement* element) {
  IBOMObject* shown = element ? static_cast<IBOMObject*>(element) : static_cast<IBOMObject*>(this);
  const AltMinimizeDisplay display = MakeAltMinimizeDisplay(*shown);
  shown->AddParam("DisplayValue2", Value(display.edgeText), 0);
  return Value(display.trayText);
}
#endif

void TRemoveFromTaskbarAction::Initialize() {
  TAction::Initialize();
  typeName_ = kRemoveFromTaskbarActionType;
}

void TRuleSettingsAction::Initialize() {
  TAction::Initialize();
  typeName_ = kRuleSettingsActionType;
}

void TRunModeAction::Initialize() {
  TAction::Initialize();
  typeName_ = kRunModeActionType;
}

std::string TRunModeAction::GetDisplayText(IBOMObject* agent) {
  if (!agent) return {};
  const std::string mode = ParamTextOr(*agent, "run_mode", "normal");
  if (mode == "normal") return "%RMA_Normal%";
  if (mode == "minimize") return "%RMA_Minimized%";
  if (mode == "maximize") return "%RMA_Maximized%";
  return {};
}

void TSendMinimizeMessageAction::Initialize() {
  TAction::Initialize();
  typeName_ = kSendMinimizeMessageActionType;
}

std::string TSendMinimizeMessageAction::GetDisplayText(IBOMObject* agent) {
  if (!agent || !ParamBool(*agent, "lag_enabled", false)) return {};
  return "%CV_WithDelay% " + FormatSeconds(NumberOr(*agent, "lag_interval", 0.0) * 0.001) +
         " %CV_TimeUnit%";
}

}  // namespace cadrelle
