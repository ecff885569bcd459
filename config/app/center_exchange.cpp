// The program asks the center for its pending request (kCenterCommandFetchContext) and carries it
// out: a rule for a window, the rule that applies to a window, an exclusion of a window from
// the default rule, or the main window in a UI context.
#include <string>

#include "config/app/config_app.h"
#include "foundation/app/config_requests.h"
#include "foundation/languages/multi_languages.h"
#include "model/rules/model_interfaces.h"
#include "model/rules/rule_window_names.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"
#include "support/windows/picked_windows.h"
#include "ui/controls/ui_context.h"
#include "ui/core/element/list_routines.h"
#include "ui/core/element/ui_element.h"

namespace cadrelle::config {
namespace {

constexpr char kRulesPath[] = "/BL/window_rules";
constexpr char kDefaultRulePath[] = "/BL/DefaultWindowRule";

// The record as the rules match it: the executable path upper-cased.
TWindowInfo MatchRecord(const TWindowInfo& record) {
  TWindowInfo upper = record;
  upper.FileName = UpperCaseAnsi(record.FileName);
  return upper;
}

bool IsEnabledMatch(IUIElement* item, const TWindowInfo& upper, RefPtr<IWindowRule>& rule) {
  rule = RefPtr<IUIElement>(item).Query<IWindowRule>();
  return rule && rule->IsEnabled() && rule->Matches(upper);
}

// The rule commands take a picked window as the token of a record published while they run.
void FillCriteriaFromWindow(IUIElement* target, IUIElement* sender, const TWindowInfo& record) {
  RefPtr<IUICommand> command = CreateBOMObject("uicontrolcommand", "UpdateCriterions").Query<IUICommand>();
  if (!command) return;
  const PublishedWindow published(record);
  command->AddParam("WindowHandle", Value::Int64(published.Token()), 0);
  target->ExecuteCommand(command.get(), sender);
}

void PointWindowAt(IUIWindow* window, std::string_view path, const std::string& element) {
  if (RefPtr<IBOMObject> target = window->FindByPath(path)) target->SetParam("UIElementName", Value(element));
}

}  // namespace

void TCBApp::RequestCenterCommand() {
  if (!messenger_ || !messenger_->IsActive()) return;
  // Counted before the send: a send that fails reports so before it returns.
  ++repliesOutstanding_;
  messenger_->SendMessage("ControlCenter", kCenterCommandFetchContext, "", 0, replySink_);
}

void TCBApp::ReplyArrived() noexcept {
  if (repliesOutstanding_ > 0) --repliesOutstanding_;
}

void TCBApp::RequestCenterCommandOnce() {
  if (!firstWindowPending_) return;
  firstWindowPending_ = false;
  RequestCenterCommand();
}

void TCBApp::CenterReply(std::int32_t commandCode, const std::string& result) {
  if (commandCode != kCenterCommandFetchContext || result.empty() || !ui_) return;
  std::size_t position = 0;
  std::int32_t code = 0;
  std::string windowText, params;
  if (!UnpackInteger(result, position, code) || !UnpackAnsiString(result, position, windowText) ||
      !UnpackAnsiString(result, position, params))
    return;
  std::string mainWindow, context;
  GetListValue(params, "MainWindowName", '\\', '=', mainWindow);
  if (mainWindow.empty()) mainWindow = "main_wnd";
  GetListValue(params, "MainWindowUIContext", '\\', '=', context);

  const RefPtr<IUI> ui = ui_;
  TWindowInfo record;
  RefPtr<IUIWindow> window;
  const std::int32_t request = ConfigRequestOf(code);
  switch (request) {
    case kConfigRequestNewRule:
    case kConfigRequestEditRule:
      if (UnpackWindowInfoFromStart(windowText, record))
        window = OpenRuleForWindow(record, request == kConfigRequestEditRule);
      break;
    case kConfigRequestExclusion:
      if (UnpackWindowInfoFromStart(windowText, record)) window = OpenExclusionForWindow(record);
      break;
    case kConfigRequestMainWindow:
      window = ui->FindWindow(mainWindow);
      if (window) {
        if (!context.empty()) ApplyUIContext(window.get(), context);
      } else {
        ui->OpenWindow(mainWindow, this, nullptr, context, nullptr);
        window = ui->FindWindow(mainWindow);
      }
      break;
    default:
      break;
  }
  if (!window) return;
  ++requestWindows_;
  // What the request made is a change of the window: its Apply shows so at once, not at the
  // next periodic refresh (up to two seconds while the program was in the background).
  UpdateCommands();
  if (code & kBringToFrontFlag) {
    window->RestoreIfMinimized();
    window->BringToFront();
  }
}

RefPtr<IUIWindow> TCBApp::OpenRuleForWindow(const TWindowInfo& record, bool search) {
  RefPtr<IUIList> list = FindList(kRulesPath);
  if (!list || !ui_) return nullptr;
  const bool forWindow = record.Wnd != nullptr;
  RefPtr<IWindowRule> found;
  if (search && forWindow) {
    const TWindowInfo upper = MatchRecord(record);
    for (int i = 0; i < list->GetItemCount(); ++i) {
      RefPtr<IWindowRule> candidate;
      if (!IsEnabledMatch(list->GetItem(Value(i)).get(), upper, candidate)) continue;
      if (!found || found->Compare(candidate.get()) > 0) found = candidate;
    }
  } else if (search) {
    found = FindByPath(kDefaultRulePath).Query<IWindowRule>();
  }
  std::string base;
  if (forWindow) {
    base = record.WindowCaption;
    for (char& c : base)
      if (c == '/') c = '\\';
  }
  const std::string name = found ? found->GetName() : GetNewListItemName(base, list.get());
  const RefPtr<IUI> ui = ui_;
  // A window of that name already open holds the rule in its edit (made by an earlier request
  // and not yet applied): it is brought up, not given the rule a second time.
  const bool alreadyOpen = ui->FindWindow(std::string(kRuleWindowName) + "_" + name) != nullptr;
  RefPtr<IUIWindow> window = ui->OpenWindowAlias(name, kRuleWindowName, this, nullptr, {});
  if (!window) return nullptr;
  if (!found && !alreadyOpen) {
    RefPtr<IUIElement> element = window->GetUIElement();
    RefPtr<IUIList> editList = element ? element->FindList(kRulesPath) : nullptr;
    if (editList) {
      RefPtr<IUIElement> added = RunAddListItemCommand(base, editList.get(), false);
      if (added && forWindow) FillCriteriaFromWindow(added.get(), added.get(), record);
    }
  }
  PointWindowAt(window.get(), kRulePanelConverterPath,
                forWindow ? std::string(kRulesPath) + "/" + name : std::string(kDefaultRulePath));
  // Captioned with what it edits, as a rule's window opened from the list is (the window's
  // own caption is the same for every rule).
  window->SetCaption(forWindow ? AnsiToWide(name) : GetLanguageString(L"NAV_DefaultRule", L"Default rule"));
  return window;
}

RefPtr<IUIWindow> TCBApp::OpenExclusionForWindow(const TWindowInfo& record) {
  RefPtr<IUIList> rules = FindList(kRulesPath);
  RefPtr<IUIList> conditions = FindList(std::string(kDefaultRulePath) + "/conditions");
  if (!rules || !conditions || !ui_) return nullptr;
  const TWindowInfo upper = MatchRecord(record);
  RefPtr<IWindowRule> match;
  for (int i = 0; i < rules->GetItemCount() && !match; ++i) {
    RefPtr<IWindowRule> candidate;
    if (IsEnabledMatch(rules->GetItem(Value(i)).get(), upper, candidate)) match = candidate;
  }
  const std::string base = match ? match->GetName() : record.Wnd ? record.WindowCaption : std::string();
  const std::string name = GetNewListItemName(base, conditions.get());
  const RefPtr<IUI> ui = ui_;
  RefPtr<IUIWindow> window = ui->OpenWindowAlias(name, kRuleWindowName, this, nullptr, {});
  if (!window) return nullptr;
  RefPtr<IUIElement> element = window->GetUIElement();
  RefPtr<IUIList> editConditions =
      element ? element->FindList(std::string(kDefaultRulePath) + "/conditions") : nullptr;
  if (editConditions) {
    RefPtr<IUIElement> condition = CreateBOMObject("condition", name).Query<IUIElement>();
    if (condition) {
      if (RefPtr<IBOMObject> criteria = condition->FindByPath("criterions")) {
        if (match) {
          if (RefPtr<IBOMObject> source = match->FindByPath("conditions/DefaultCondition/criterions"))
            source->ApplyTemplateTo(criteria.get());
        } else if (record.Wnd) {
          if (RefPtr<IUIElement> target = criteria.Query<IUIElement>())
            FillCriteriaFromWindow(target.get(), target.get(), record);
        }
      }
      editConditions->AddItem(condition.get());
    }
  }
  PointWindowAt(window.get(), kRulePanelConverterPath, std::string(kDefaultRulePath) + "/conditions");
  PointWindowAt(window.get(), kExclusionListPath, name);
  window->SetCaption(GetLanguageString(L"NAV_ExcludedWindows", L"Excluded windows"));
  if (match && element)
    if (RefPtr<IBOMObject> rule = element->FindByPath(match->GetPath())) rule->SetParam("Enabled", Value(false));
  return window;
}

}  // namespace cadrelle::config
