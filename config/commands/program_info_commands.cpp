#include "config/commands/program_info_commands.h"

#include "foundation/app/app_routines.h"
#include "foundation/integration/html_help.h"
#include "support/os/version_flags.h"
#include "ui/controls/commands/command_window.h"
#include "ui/controls/ui_control.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle::config {

namespace {

// The UI control whose widget has the keyboard focus (or holds the focused window).
RefPtr<IBOMObject> FocusedUIControl() {
  for (HWND w = ::GetFocus(); w; w = ::GetParent(w))
    if (widgets::WinWidget* widget = widgets::WinWidget::FromHandle(w))
      if (auto* control = dynamic_cast<TUIControl*>(widget->Owner())) return RefPtr<IBOMObject>(control);
  return nullptr;
}

RefPtr<IBOMObject> ParentControl(IBOMObject* control) {
  RefPtr<IBOMObject> node(control);
  while (auto slave = node.Query<IBOMObjectSlave>()) {
    node = slave->GetOwner();
    if (!node) return nullptr;
    if (node.Query<IUIControl>()) return node;
  }
  return nullptr;
}

}  // namespace

void TUIQueryCommand::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uiquerycommand";
  AddParam("Query", Value(std::wstring()), kParamPersistable);
  AddParam("QueryCaption", Value(std::wstring()), kParamPersistable);
}

void TUIQueryCommand::Execute() {
  TUICommand::Execute();
  const std::wstring text = ParamWide(this, "Query", L"");
  const std::wstring caption = ParamWide(this, "QueryCaption", L"");
  const auto flags = static_cast<UINT>(ParamInt(this, "QueryFlags", 0));
  handled_ = ::MessageBoxW(CommandWindowHandle(this), text.c_str(), caption.c_str(), flags);
}

void TUIShowHelpCommand::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uishowhelpcommand";
}

void TUIShowHelpCommand::Update() {
  TUICommand::Update();
  SetEnabled(true);
  handled_ = -1;
}

std::wstring TUIShowHelpCommand::HelpTopic() {
  Value page, id;
  if (FindParam("HTMLHelpPage", page)) {
    const std::wstring own = page.ToWide();
    return FindParam("HTMLHelpID", id) ? own + id.ToWide() : own;
  }
  bool havePage = false, haveId = false;
  std::wstring pageText, idText;
  for (RefPtr<IBOMObject> control = FocusedUIControl(); control && !(havePage && haveId);
       control = ParentControl(control.get())) {
    if (!havePage && control->FindParam("HTMLHelpPage", page)) {
      pageText = page.ToWide();
      havePage = true;
    }
    if (!haveId && control->FindParam("HTMLHelpID", id)) {
      idText = id.ToWide();
      haveId = true;
    }
  }
  return havePage ? pageText + idText : std::wstring();
}

void TUIShowHelpCommand::Execute() {
  TUICommand::Execute();
  // The widget layer has no application window: the viewer belongs to the command's form.
  ShowHelpTopic(CommandWindowHandle(this), HelpTopic());
  handled_ = -1;
}

void TUIVisitWebPageCommand::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uivisitwebpagecommand";
  AddParam("PageId", Value(0), kParamPersistable);
  AddParam("PageSource", Value(std::wstring()), kParamPersistable);
}

void TUIVisitWebPageCommand::Update() {
  TUICommand::Update();
  SetEnabled(true);
  handled_ = -1;
}

void TUIVisitWebPageCommand::Execute() {
  TUICommand::Execute();
  OpenProductWebPage(ParamInt(this, "PageId", 0), ParamWide(this, "PageSource", L""));
  handled_ = -1;
}

void TUIGetWin32MajorVersion::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uigetwin32majorversion";
}

void TUIGetWin32MajorVersion::Execute() {
  TUICommand::Execute();
  handled_ = static_cast<int32_t>(GetWindowsMajorVersion());
}

}  // namespace cadrelle::config
