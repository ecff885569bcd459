#include "extension/actions/rule_settings_action.h"

#include <windows.h>

#include "hookengine/framework/menu_text.h"
#include "hookengine/framework/operation.h"
#include "hookengine/framework/window_extender.h"
#include "hookengine/messenger/messenger_client.h"
#include "support/keys/hotkeys.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/windows/window_info.h"
#include "support/windows/window_text.h"

namespace cadrelle::hook {
namespace {

constexpr char kModifyRule[] = "MODIFYRULE";
constexpr char kReapplyRule[] = "REAPPLYRULE";
constexpr char kNewRule[] = "NEWRULE";
constexpr char kExcludeRule[] = "EXCLUDERULE";
// The width of the rule name in the menu, in letters "M".
constexpr int kRuleNameWidth = 30;

}  // namespace

void TEARuleSettingsAction::Initialize() {
  TEAAction::Initialize();
  SetLoggingPolicy(TLoggingPolicy::lpLogAnyway);
}

void TEARuleSettingsAction::AddOperations() {
  AddOperation(NewOperation(kModifyRule, "RULESETTINGS", "", ""));
  AddOperation(NewOperation(kReapplyRule, "", "", ""));
  AddOperation(NewOperation(kNewRule, "", "", ""));
  AddOperation(NewOperation(kExcludeRule, "", "", ""));
  SetCurrentAndNextOperation(kModifyRule, kModifyRule);
}

void TEARuleSettingsAction::SelectOperation(std::string_view, const RefPtr<IAgent>& context) {
  UpdateOperationInfo(GetCurrentOperation(), context);
}

void TEARuleSettingsAction::AttachWindow() {
  TEAAction::AttachWindow();
  RefPtr<IWindowHandler> handler = WindowHandler();
  const std::string name = handler ? handler->GetParamDefault("window_rule_name", "") : std::string();
  isDefault_ = name == kDefaultRuleName;
  ruleNameShortened_ = isDefault_;
  if (!isDefault_) {
    ruleName_ = name;
  } else {
    const bool enabled = handler && !handler->GetParamDefault("Enabled", "").empty();
    ruleName_ = GetLocalizedParam(enabled ? "RSA_DefaultRuleName" : "RSA_None", "");
  }
}

const std::string& TEARuleSettingsAction::RuleName() {
  const HWND window = Window();
  if (ruleNameShortened_ || !window) return ruleName_;
  std::wstring shown = AnsiToWide(ruleName_);
  EllipsizeWindowText(window, shown, kRuleNameWidth, false);
  ruleName_ = WideToAnsi(shown);
  ruleNameShortened_ = true;
  return ruleName_;
}

bool TEARuleSettingsAction::ApplyOperation(std::string_view operationName, const RefPtr<IAgent>&) {
  if (operationName == kReapplyRule) {
    if (RefPtr<IWindowExtender> extender = Owner().Query<IWindowExtender>()) extender->ReapplyRule();
    return true;
  }
  int code = 0;
  if (operationName == kModifyRule)
    code = kRuleRequestModify;
  else if (operationName == kNewRule)
    code = kRuleRequestNew;
  else if (operationName == kExcludeRule)
    code = kRuleRequestExclude;
  else
    return false;
  const std::shared_ptr<messenger::MessengerClient> client = messenger::MessengerClient::Current();
  if (!client) return false;
  if (const DWORD center = client->GetServerProcessId()) ::AllowSetForegroundWindow(center);
  TWindowInfo info;
  // The default rule is edited as such, not for this window.
  if (!(code == kRuleRequestModify && isDefault_)) FillWindowInfo(Window(), false, info);
  client->SendMessage(std::string_view(kRuleRequestReceiver), code, std::string_view(PackWindowInfo(info)), 0, nullptr);
  return true;
}

std::string TEARuleSettingsAction::GetMenuStructure(TMenuKind kind, const RefPtr<IAgent>&) {
  if (kind == TMenuKind::mkOptions) return {};
  std::string items;
  RefPtr<IOperations> operations = GetOperations();
  for (int i = 0; operations && i < operations->Count(); ++i) {
    RefPtr<IOperation> operation = operations->GetItems(i);
    if (!operation) continue;
    const std::string name = operation->GetName();
    if (name == kNewRule) items += MenuItemPair(MakeSeparatorText("RuleSettingsAction_Separator1"));
    if (name == kExcludeRule) items += MenuItemPair(MakeSeparatorText("RuleSettingsAction_Separator2"));
    std::string caption = operation->GetCaption();
    if (name == kModifyRule) caption += ": \"" + RuleName() + "\"";
    if (operation->GetHotKeyInfo() != 0) caption += "\t" + WideToAnsi(HotKeyToText(operation->GetHotKeyInfo()));
    items += MenuItemPair(MakeMenuItemText(name, caption, true, false, true));
  }
  if (kind == TMenuKind::mkCaptionButton) return items;
  // The localized caption may hold any character: it goes as hex.
  return MenuItemPair("\\name=RuleSettings_SubMenu\\type=menu\\hex_caption=" +
                      AnsiBytesToHex(GetLocalizedParam("RSA_Manage", "")) + "\\items={" + items + "}");
}

bool TEARuleSettingsAction::ExecuteMenuCommand(std::string_view commandName, const RefPtr<IAgent>& context,
                                               TMenuKind kind) {
  if (TEAAction::ExecuteMenuCommand(commandName, context, kind)) return true;
  return ExecuteOperation(commandName, context);
}

}  // namespace cadrelle::hook
