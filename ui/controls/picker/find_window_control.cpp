#include "ui/controls/picker/find_window_control.h"

#include "foundation/objectmodel/bom_object.h"
#include "foundation/picker/find_window.h"
#include "support/objects/class_registry.h"
#include "support/windows/picked_windows.h"
#include "support/windows/window_info.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/error_report.h"
#include "ui/widgets/find_window_widget.h"
#include "ui/widgets/form.h"

namespace cadrelle {

namespace {

// The hint sits this far below the cursor, clear of the window being pointed at.
constexpr int kHintOffset = 10;

}  // namespace

TUIFindWindowControl::TUIFindWindowControl() = default;

TUIFindWindowControl::~TUIFindWindowControl() { EndTargeting(); }

void TUIFindWindowControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "findwindow";
  AddParam("hide_when_targeting", Value::Bool(false), kParamPersistable);
  AddParam("CanSelectMDI", Value::Bool(false), kParamPersistable);
  AddParam("WindowHandle", Value(0), 0);
  contextCommand_ = CreateBOMObject("uicontrolcommand", "StoreContext").Query<IUICommand>();
}

widgets::FindWindowWidget* TUIFindWindowControl::Picker() const noexcept {
  return dynamic_cast<widgets::FindWindowWidget*>(ExistingControl());
}

std::unique_ptr<widgets::Widget> TUIFindWindowControl::CreateControl() {
  return std::make_unique<widgets::FindWindowWidget>();
}

void TUIFindWindowControl::SetupControl() {
  TUIControl::SetupControl();
  widgets::FindWindowWidget* picker = Picker();
  picker->SetColor(clBtnFace);
  picker->SetCanSelectMDIWindows(ParamBool(this, "CanSelectMDI", false));
  // The picker's window procedure ends the pick on an error; the error is reported here.
  picker->OnStartSelectWindow = [this](TFindWindow&) { widgets::Guarded("findwindow", [&] { StartTargeting(); }); };
  picker->OnBeforeSelectWindow = [this](TFindWindow&, HWND& window, bool& cancel) {
    if (!widgets::Guarded("findwindow", [&] { BeforeSelect(window, cancel); })) cancel = true;
  };
  picker->OnAfterSelectWindow = [this](TFindWindow&, HWND window) {
    widgets::Guarded("findwindow", [&] { AfterSelect(window); });
  };
  picker->OnCancelSelectWindow = [this](TFindWindow&) { widgets::Guarded("findwindow", [&] { CancelTargeting(); }); };
  picker->OnEndSelectWindow = [this](TFindWindow&) { EndTargeting(); };
}

void TUIFindWindowControl::DestroyControl() {
  // A picker destroyed during a drag ends it without a word: the windows come back here.
  EndTargeting();
  TUIControl::DestroyControl();
}

void TUIFindWindowControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (name == "WindowHandle") {
    RunFirstCommand();
  } else if (name == "CanSelectMDI") {
    if (widgets::FindWindowWidget* picker = Picker()) picker->SetCanSelectMDIWindows(kinds::BoolOf(newValue));
  }
}

void TUIFindWindowControl::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  const RefPtr<IUIElement> element = sender ? nullptr : GetUIElement();
  TUIControl::ExecuteCommand(command, sender ? sender : element.get());
}

void TUIFindWindowControl::RunFirstCommand() {
  RefPtr<IBOMCollection> commands = Commands() && !Commands()->IsContentEmpty() ? Commands()->GetContent() : nullptr;
  RefPtr<IUICommand> command = commands && commands->Count() > 0 ? commands->GetItemI(0).Query<IUICommand>() : nullptr;
  if (!command) return;
  {
    const kinds::UndoGroup group(command.get());
    command->Execute();
  }
  if (command->GetHandled() == -1) {
    hintText_ = command->GetHint();
    command->SetHint(std::wstring());
  } else {
    hintText_.clear();
  }
}

void TUIFindWindowControl::ScaleControl(int numerator, int denominator) {
  // The crosshair keeps its size and stays centred on its scaled place.
  for (const auto& [place, size] : {std::pair<const char*, const char*>{"Left", "Width"}, {"Top", "Height"}}) {
    const int extent = GetInt(size);
    const int scaled = ::MulDiv(GetInt(place), numerator, denominator) +
                       (::MulDiv(extent, numerator, denominator) - extent) / 2;
    SetParam(place, Value::Int32(scaled));
  }
}

bool TUIFindWindowControl::HideWhenTargeting() { return ParamBool(this, "hide_when_targeting", false); }

HWND TUIFindWindowControl::OwnForm() {
  if (widgets::FindWindowWidget* picker = Picker())
    if (HWND window = picker->HandleIfExists()) return ::GetAncestor(window, GA_ROOT);
  return GetWindowHandleOfElement(this);
}

void TUIFindWindowControl::StartTargeting() {
  targeting_ = true;
  if (HideWhenTargeting()) {
    HWND form = OwnForm();
    if (form && ::IsWindowVisible(form)) HideProgramWindows();
  }
  if (GetUIElement()) RunContextCommand("StoreContext");
}

void TUIFindWindowControl::BeforeSelect(HWND window, bool& cancel) {
  // The program's own window is never offered, nor the hint that follows the cursor.
  const HWND active = ::GetActiveWindow();
  cancel = window && (window == OwnForm() || window == active || window == hint_.Handle());
  if (HideWhenTargeting()) hint_.Destroy();
}

void TUIFindWindowControl::AfterSelect(HWND window) {
  TWindowInfo info;
  FillWindowInfo(window, false, info);
  {
    // The record lives for the two changes only; its token resolves to nothing afterwards.
    const PublishedWindow published(std::move(info));
    SetParam("WindowHandle", Value::Int64(0));
    SetParam("WindowHandle", Value::Int64(published.Token()));
  }
  if (HideWhenTargeting() && targeting_) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    hint_.Show(hintText_, {cursor.x, cursor.y + kHintOffset});
  }
}

void TUIFindWindowControl::CancelTargeting() {
  if (GetUIElement()) RunContextCommand("RestoreContext");
}

void TUIFindWindowControl::EndTargeting() noexcept {
  hint_.Destroy();
  ShowHiddenWindows();
  if (!targeting_) return;
  targeting_ = false;
  // Quietly: the reset is no report, and nothing reads it.
  StoreParam("WindowHandle", Value::Int64(0));
}

void TUIFindWindowControl::RunContextCommand(const char* name) {
  RefPtr<IUIElement> element = GetUIElement();
  if (!element || !contextCommand_) return;
  if (RefPtr<IBOMObjectSlave> node = contextCommand_.Query<IBOMObjectSlave>()) node->SetName(name);
  // The element as sender: when it is a window's edit of a model node, the node keeps what it
  // needs there, and restores it there.
  element->ExecuteCommand(contextCommand_.get(), element.get());
}

void TUIFindWindowControl::HideProgramWindows() {
  auto hide = [this](HWND window) {
    if (!window || !::IsWindowVisible(window)) return;
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    hidden_.push_back(window);
  };
  RefPtr<IUIWindow> own = GetWindow();
  RefPtr<IUI> ui = own ? own->GetOwnerUI() : nullptr;
  if (!ui) {
    hide(OwnForm());  // a window outside the UI root: its own form only
    return;
  }
  struct Context {
    decltype(hide)* hide;
  } context{&hide};
  ui->ForEachWindow(
      0,
      [](void* data, IUIWindow* window, intptr_t) {
        widgets::Form* form = window ? window->GetForm() : nullptr;
        if (form && form->HandleAllocated()) (*static_cast<Context*>(data)->hide)(form->HandleIfExists());
      },
      &context);
}

void TUIFindWindowControl::ShowHiddenWindows() noexcept {
  // Only the windows the drag hid, and only while they exist.
  for (HWND window : hidden_)
    if (::IsWindow(window))
      ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  hidden_.clear();
}

void RegisterFindWindowControl() { RegisterObjectClass(ClassRef<TUIFindWindowControl>, "findwindow"); }

}  // namespace cadrelle
