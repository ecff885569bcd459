// The model window's life: params, attaching to the UI root, opening over an element (through
// a transaction shadow when "Transactioned"), Apply, the close protocol and the end of the form.
#include "ui/controls/window/ui_window.h"

#include <random>

#include "foundation/log/event_log.h"
#include "foundation/objectmodel/object_names.h"
#include "support/objects/class_registry.h"
#include "support/windows/window_owners.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/window/main_form.h"
#include "ui/controls/window/tab_order.h"
#include "ui/core/element/param_access.h"
#include "ui/core/transaction/transaction_interfaces.h"
#include "ui/core/undo/undo_interfaces.h"
#include "ui/widgets/application.h"

namespace cadrelle {

namespace ui_window {

RefPtr<IUIBaseUndoRedo> EngineOf(const RefPtr<IUIElement>& engine) {
  return engine ? engine.Query<IUIBaseUndoRedo>() : nullptr;
}

// A transaction shadow over the element, attached as a root of its own.
RefPtr<IUIElement> MakeShadow(IUIElement* element) {
  RefPtr<IBOMObject> made = CreateBOMObject("bomuitransaction", element->GetName());
  RefPtr<IUITransaction> shadow = made ? made.Query<IUITransaction>() : nullptr;
  if (!shadow) return nullptr;
  shadow->AttachSource(element);
  made.Query<IBOMObjectSlave>()->Attach(nullptr);
  return made.Query<IUIElement>();
}

void DropShadow(const RefPtr<IUIElement>& shadow) {
  if (!shadow) return;
  if (auto slave = shadow.Query<IBOMObjectSlave>()) slave->Detach();
  if (auto proxy = shadow.Query<IUISingleSourceProxy>()) proxy->DetachSource();
}

// A control with a window of its own that is shown and enabled: the form's focus can go there.
widgets::WinWidget* FocusableWidget(IUIControl* control) {
  auto* windowed = control && control->HasControl() ? dynamic_cast<widgets::WinWidget*>(control->GetControl()) : nullptr;
  return windowed && windowed->Enabled() && windowed->Visible() ? windowed : nullptr;
}

}  // namespace ui_window

void TUIWindow::Initialize() {
  TUIControl::Initialize();
  typeName_ = "window";
  AddParam("Position", Value::Wide(L"poDesigned"), kParamPersistable);
  AddParam("WindowState", Value::Wide(L"wsNormal"), kParamPersistable);
  AddParam("BorderStyle", Value::Wide(L"bsSizeable"), kParamPersistable);
  AddParam("Modal", Value::Bool(false), kParamPersistable);
  AddParam("Transactioned", Value::Bool(false), kParamPersistable);
  AddParam("CloseQueryCommand", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("Left", Value::Int32(kNoStoredPosition), kParamPersistable);
  AddParam("Top", Value::Int32(kNoStoredPosition), kParamPersistable);
  AddParam("RandomName", Value::Bool(false), kParamPersistable);
  AddParam("IntersessionParams", Value::Wide(L"Left;Top;Width;Height;WindowState"), kParamPersistable);
  AddParam("ModalResult", Value::Int32(0), 0);
  ownerUI_ = nullptr;
  element_.reset();
  resultElement_.reset();
  uiContext_.clear();
  parentWindow_ = nullptr;
  opening_ = silentClose_ = useAlias_ = settingActiveControl_ = false;
}

TUIMainForm* TUIWindow::MainForm() const { return dynamic_cast<TUIMainForm*>(ExistingControl()); }
widgets::Form* TUIWindow::GetForm() { return MainForm(); }

bool TUIWindow::IsModal() { return ParamBool(this, "Modal", false); }
bool TUIWindow::Transactioned() { return ParamBool(this, "Transactioned", false); }

// ------------------------------------------------------------------------ owner

void TUIWindow::SetOwner(IBOMObjectOwner* owner) {
  if (owner) {
    RefPtr<IBOMObjectOwner> held(owner);
    ownerUI_ = held.Query<IUI>().get();
  }
  if (!HasParam("FontName")) AddParam("FontName", Value::Wide(L"MS Sans Serif"), 0);
  TUIControl::SetOwner(owner);
}

void TUIWindow::AfterAttach() {
  TUIControl::AfterAttach();
  if (ParamBool(this, "RandomName", false)) EnsureUniqueRandomName();
}

void TUIWindow::EnsureUniqueRandomName() {
  static std::mt19937 random{std::random_device{}()};
  const std::string base = GetName();
  std::uniform_int_distribution<int> draw(0, 9999);
  // A number an open window already carries is drawn again; 10000 draws end the search.
  for (int attempt = 0; attempt < 10000; ++attempt) {
    const std::string name = base + std::to_string(draw(random));
    if (ownerUI_ && ownerUI_->FindWindow(name)) continue;
    SetName(name);
    if (GetName() == name) return;
  }
}

void TUIWindow::ClearOwner() {
  if (element_) element_->SetParam("WindowObject", Value());
  ownerUI_ = nullptr;
  activeControl_.reset();
  DropPendingActiveControl();
  TUIControl::ClearOwner();
}

std::string TUIWindow::GetPath() {
  std::string path = TUIControl::GetPath();
  if (!useAlias_) return path;
  const std::string alias = ParamText(this, "Alias", GetName());
  const std::size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + alias;
}

// ------------------------------------------------------------------------ params

bool TUIWindow::HasParam(std::string_view name) { return name == "ActiveControl" || TUIControl::HasParam(name); }

bool TUIWindow::FindParam(std::string_view name, Value& value) {
  if (name != "ActiveControl") return TUIControl::FindParam(name, value);
  RefPtr<IUIControl> active = GetActiveUIControl();
  value = Value(active ? RelativeControlPath(this, active.get()) : std::string(kUndefinedName));
  return true;
}

Value TUIWindow::GetParamDef(std::string_view name, const Value& defaultValue) {
  if (name != "ActiveControl") return TUIControl::GetParamDef(name, defaultValue);
  Value value;
  FindParam(name, value);
  return value;
}

void TUIWindow::SetParam(std::string_view name, const Value& value) {
  if (name == "ActiveControl") {
    const std::string path = value.ToAnsi();
    DropPendingActiveControl();
    RefPtr<IUIControl> control = FindControl(path);
    SetActiveControl(control.get());
    if (!ui_window::FocusableWidget(control.get()) && path != kUndefinedName) pendingActiveControl_ = path;
    return;
  }
  if (name != "UIElement" || opening_ || !Transactioned() || !element_) {
    TUIControl::SetParam(name, value);
    return;
  }
  // A transactioned window keeps its shadow and points it at the new element, so its
  // "UIElement" always holds the shadow.
  RefPtr<IUIElement> target = value.IsInterface() ? value.Query<IUIElement>() : nullptr;
  if (target.get() == element_.get()) return;
  ui_window::DropShadow(element_);
  if (target) {
    element_.Query<IUISingleSourceProxy>()->AttachSource(target.get());
    element_.Query<IBOMObjectSlave>()->Attach(nullptr);
  }
  TUIControl::SetParam(name, Value::Interface(RefPtr<IUnknownLike>(element_.get())));
}

void TUIWindow::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (MainForm()) ApplyFormParam(name, newValue);
}

RefPtr<IUIElement> TUIWindow::FindElement(std::string_view path) {
  if (RefPtr<IUIElement> found = TUIControl::FindElement(path)) return found;
  if (path == "main_control") {
    const std::string target = ParamText(this, "MainControlName", "");
    if (target.empty()) return nullptr;
    RefPtr<IBOMObject> found = FindByPath(target);
    return found ? found.Query<IUIElement>() : nullptr;
  }
  return nullptr;
}

// "uiresult" is a step of paths too, so the dataflows of the window's controls reach the
// element the opener handed in for the result (a chooser writes its choice there).
RefPtr<IBOMObject> TUIWindow::FindChild(std::string_view name) {
  if (name == "uiresult") return resultElement_ ? RefPtr<IBOMObject>(resultElement_.get()) : nullptr;
  if (RefPtr<IBOMObject> found = TUIControl::FindChild(name)) return found;
  if (name != "main_control") return nullptr;
  const std::string target = ParamText(this, "MainControlName", "");
  // A main control named by itself would be looked up without end.
  if (target.empty() || target == kUndefinedName || target.rfind("main_control", 0) == 0) return nullptr;
  return FindByPath(target);
}

RefPtr<IUIElement> TUIWindow::GetUndoRedoEngine() { return element_ ? element_->GetUndoRedoEngine() : nullptr; }

RefPtr<IUINavigationHistory> TUIWindow::GetWindowNavigationHistory() {
  RefPtr<IBOMObject> history = FindChild("navigation_history");
  return history ? history.Query<IUINavigationHistory>() : nullptr;
}

// ------------------------------------------------------------------------ open, apply, close

void TUIWindow::Open(IUIElement* element, IUIElement* resultElement, const std::string& context, HWND parentWindow) {
  const RefPtr<IBOMObject> keep(this);
  parentWindow_ = parentWindow;
  auto* form = dynamic_cast<TUIMainForm*>(GetControl());
  uiContext_ = context;
  if (Transactioned()) {
    element_ = element ? ui_window::MakeShadow(element) : nullptr;
    resultElement_ = resultElement ? ui_window::MakeShadow(resultElement) : nullptr;
  } else {
    element_ = RefPtr<IUIElement>(element);
    resultElement_ = RefPtr<IUIElement>(resultElement);
  }
  if (element_)
    element_->AddParam("WindowObject", Value::Interface(RefPtr<IUnknownLike>(static_cast<IUIWindow*>(this))),
                       kParamNotInherited);
  RefPtr<IUIBaseUndoRedo> engine = ui_window::EngineOf(GetUndoRedoEngine());
  if (engine) {
    engine->SetWindow(this);
    engine->Lock();
  }
  opening_ = true;
  try {
    SetParam("UIElement", element_ ? Value::Interface(RefPtr<IUnknownLike>(element_.get())) : Value());
    if (RefPtr<IBOMObject> root = FindByPath("/")) root->SetParam("NewWindowReady", Value::Bool(true));
    // The form shows its commands' true states from the start (Apply off in a window that
    // changed nothing yet), not those of the program's next periodic refresh.
    UpdateCommands();
  } catch (...) {
    opening_ = false;
    if (engine) engine->Unlock();
    throw;
  }
  opening_ = false;
  if (engine) engine->Unlock();
  MarkSavedPoint();
  if (!form) return;
  if (IsModal()) {
    form->ShowModal();
    return;
  }
  form->Show();
  // What the opener changes right after opening (a new rule made in the window's edit) shows
  // as the form is first drawn.
  form->PostCommandsRefresh();
}

void TUIWindow::Apply() {
  if (!Transactioned()) return;
  RefPtr<IUIBaseUndoRedo> engine = ui_window::EngineOf(GetUndoRedoEngine());
  if (engine) engine->Lock();
  try {
    if (auto transaction = element_ ? element_.Query<IUITransaction>() : nullptr) transaction->Commit();
    if (auto transaction = resultElement_ ? resultElement_.Query<IUITransaction>() : nullptr) transaction->Commit();
  } catch (...) {
    if (engine) engine->Unlock();
    throw;
  }
  if (engine) engine->Unlock();
  MarkSavedPoint();
}

void TUIWindow::MarkSavedPoint() {
  RefPtr<IUIUndoRedoEngine> engine = GetUndoRedoEngine().Query<IUIUndoRedoEngine>();
  if (engine && element_ && !element_->IsModified()) engine->MarkSaved();
}

bool TUIWindow::EditChanged() {
  if (!element_ || !element_->IsModified()) return false;
  RefPtr<IUIUndoRedoEngine> engine = GetUndoRedoEngine().Query<IUIUndoRedoEngine>();
  return !(engine && engine->AtSavedPoint());
}

void TUIWindow::Close(bool silent) {
  silentClose_ = silent;
  if (TUIMainForm* form = MainForm()) form->Close();
}

RefPtr<IUICommand> TUIWindow::WindowCommand(std::string_view name) {
  if (name.empty() || name == kUndefinedName || !Commands() || Commands()->IsContentEmpty()) return nullptr;
  RefPtr<IBOMObject> found = Commands()->GetContent()->GetItemByName(name);
  return found ? found.Query<IUICommand>() : nullptr;
}

// An apply hands the edit over before it saves: when the save then fails, the edit no longer
// holds the change, but the change is still unsaved and the window's apply stays on for another
// try. Closing asks as long as that apply is on, so the change is not lost with the window.
bool TUIWindow::HoldsUnsavedChange() {
  if (EditChanged()) return true;
  RefPtr<IBOMCollection> commands = Commands() && !Commands()->IsContentEmpty() ? Commands()->GetContent() : nullptr;
  for (int i = 0; commands && i < commands->Count(); ++i) {
    RefPtr<IUICommand> command = commands->GetItemI(i).Query<IUICommand>();
    if (!command || !SameNameNoCase(command->GetTypeName(), "uiwindowapplycommand")) continue;
    command->Update();
    if (command->GetEnabled()) return true;
  }
  return false;
}

bool TUIWindow::CloseQuery() {
  if (silentClose_ || !element_ || !HoldsUnsavedChange()) return true;
  RefPtr<IUICommand> query = WindowCommand(ParamText(this, "CloseQueryCommand", kUndefinedName));
  if (!query) return true;
  query->Execute();
  if (query->GetHandled() != -1) return true;
  const int result = ParamInt(query.get(), "ModalResult", widgets::mrCancel);
  if (result == widgets::mrOk) Apply();
  // Yes saves: a save that failed has said so, and the window stays with the change it holds.
  if (result == widgets::mrYes && HoldsUnsavedChange()) return false;
  return result != widgets::mrCancel;
}

void TUIWindow::DetachShadows() {
  ui_window::DropShadow(element_);
  ui_window::DropShadow(resultElement_);
}

void TUIWindow::FormClosed() {
  const RefPtr<IBOMObject> keep(this);
  DropPendingActiveControl();
  TUIMainForm* form = MainForm();
  const int result = form ? form->ModalResult() : widgets::mrNone;
  if (element_)
    if (RefPtr<IUICommand> command = WindowCommand(ParamText(this, "WindowCloseCommand", kUndefinedName)))
      command->Execute();
  if (Transactioned()) {
    if (result == widgets::mrOk) Apply();
    DetachShadows();
  }
  SetParam("ModalResult", Value::Int32(result));
  silentClose_ = false;
  // The form goes at the next turn of the loop; a request for this window meanwhile (the
  // center asking for the same rule) must open a new one, not find this one and go with it.
  if (ownerUI_) ownerUI_->WindowClosing(this);
  if (RefPtr<IUIModalResultSink> sink = std::move(resultSink_)) sink->ApplyModalResult(result);
}

void TUIWindow::FormDestroyed() {
  const RefPtr<IBOMObject> keep(this);
  LogWindowEvent("Close");
  // The form is inside its own end: the application destroys it after this message. It no
  // longer reaches this window by any of its events.
  if (TUIMainForm* ending = MainForm()) {
    ending->OnShow.Clear();
    ending->OnHide.Clear();
    ending->OnCloseQuery.Clear();
    ending->OnClose.Clear();
    ending->OnThemeChanged.Clear();
    ending->SetShortcutHandler(nullptr);
  }
  std::unique_ptr<widgets::Widget> form = ReleaseControl();
  if (auto* gone = dynamic_cast<widgets::Form*>(form.get()); gone && widgets::Application::Current()) {
    form.release();
    widgets::Application::Current()->Adopt(std::unique_ptr<widgets::Form>(gone));
    gone->Release();
  } else if (form) {
    // Without an application nothing runs later: the widget is kept until the window goes.
    retiredForm_ = std::move(form);
  }
  if (ownerUI_) {
    useAlias_ = true;
    ownerUI_->RemoveWindow(GetName());
  }
}

bool TUIWindow::SetModalResultSink(IUIModalResultSink* sink) {
  if (!MainForm()) return false;
  resultSink_ = RefPtr<IUIModalResultSink>(sink);
  return true;
}

// ------------------------------------------------------------------------ form events

void TUIWindow::InstallFormEvents(TUIMainForm& form) {
  form.OnShow.Set([this](widgets::Form&) { FormShown(); });
  form.OnHide.Set([this](widgets::Form&) { FormHidden(); });
  form.OnCloseQuery.Set([this](widgets::Form&, bool& canClose) { canClose = CloseQuery(); });
  form.OnClose.Set([this](widgets::Form&, widgets::CloseAction& action) {
    FormClosed();
    action = widgets::CloseAction::caFree;
  });
  form.OnDestroy.Set([this](widgets::Form& sender) {
    if (sender.Owner() == this) FormDestroyed();
  });
  form.OnThemeChanged.Set([this](widgets::Form&) {
    if (RefPtr<IUICommand> command = WindowCommand(ParamText(this, "ThemeChangedCommand", kUndefinedName)))
      command->Execute();
  });
  // A form brought forward by another program holds the focus itself, with no control of it
  // active: its own commands' keys (Ctrl+S for the apply) still reach the window.
  form.OnUserClick.Set([this](widgets::Form&) { NoteUserInput(); });
  form.SetShortcutHandler([this, &form](const MSG& message) {
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) NoteUserInput();
    // Controls come and go and move (pages, lists of criteria): Tab follows where they are now.
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) ArrangeTabOrder(form.HandleIfExists());
    RefPtr<IUIControl> active = GetActiveUIControl();
    return active ? active->HandleShortcut(message) : HandleShortcut(message);
  });
}

void TUIWindow::FormShown() {
  Realize();
  if (IsModal()) return;
  // A modeless window has a taskbar button of its own.
  TUIMainForm* form = MainForm();
  form->SetWndParent(nullptr);
  if (HWND window = form->HandleIfExists()) {
    ::SetWindowLongPtrW(window, GWLP_HWNDPARENT, 0);
    ::SetWindowLongPtrW(window, GWL_EXSTYLE, ::GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_APPWINDOW);
  }
}

void TUIWindow::FormHidden() { Unrealize(); }

void TUIWindow::LogWindowEvent(std::string_view what) {
  if (!IsEventLoggerEnabled()) return;
  const std::string name = GetName();
  if (what != "Close") {
    openTime_ = std::chrono::steady_clock::now();
    AppendInitErrorLogItems({"window", name, what});
    return;
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - openTime_).count();
  char uptime[64];
  std::snprintf(uptime, sizeof uptime, "Uptime: %lldd %02lld:%02lld:%02lld", seconds / 86400, seconds / 3600 % 24,
                seconds / 60 % 60, seconds % 60);
  AppendInitErrorLogItems({"window", name, what, uptime});
}

// ------------------------------------------------------------------------ focus and front

RefPtr<IUIControl> TUIWindow::GetActiveUIControl() {
  TUIMainForm* form = MainForm();
  if (!form || !form->HandleAllocated()) return nullptr;
  for (HWND w = ::GetFocus(); w && w != form->HandleIfExists(); w = ::GetParent(w))
    if (widgets::WinWidget* widget = widgets::WinWidget::FromHandle(w))
      if (auto* control = dynamic_cast<TUIControl*>(widget->Owner())) return RefPtr<IUIControl>(control);
  // While the form is not active, the control it will focus.
  return activeControl_;
}

void TUIWindow::SetActiveControl(IUIControl* control) {
  TUIMainForm* form = MainForm();
  if (!form) return;
  settingActiveControl_ = true;
  activeControl_ = RefPtr<IUIControl>(control);
  if (widgets::WinWidget* windowed = ui_window::FocusableWidget(control)) form->FocusControl(windowed->Handle());
  settingActiveControl_ = false;
}

void TUIWindow::ControlRealized() {
  TUIMainForm* form = MainForm();
  if (form) form->ControlsAdded();
  if (pendingActiveControl_.empty()) return;
  if (userInputSincePending_ && form) {
    // The user put the focus on another control meanwhile: it stays there.
    const HWND focus = ::GetFocus();
    const HWND window = form->HandleIfExists();
    if (focus && window && ::IsChild(window, focus) && focus != focusAtUserInput_) {
      DropPendingActiveControl();
      return;
    }
  }
  RefPtr<IUIControl> control = FindControl(pendingActiveControl_);
  if (!ui_window::FocusableWidget(control.get())) return;
  DropPendingActiveControl();
  SetActiveControl(control.get());
}

void TUIWindow::NoteUserInput() {
  if (pendingActiveControl_.empty() || userInputSincePending_) return;
  userInputSincePending_ = true;
  focusAtUserInput_ = ::GetFocus();
}

void TUIWindow::DropPendingActiveControl() {
  pendingActiveControl_.clear();
  userInputSincePending_ = false;
  focusAtUserInput_ = nullptr;
}

void TUIWindow::Focus() {
  TUIControl::Focus();
  if (TUIMainForm* form = MainForm(); form && form->HandleAllocated())
    ForceForegroundWindow(form->HandleIfExists(), true);
}

void TUIWindow::RestoreIfMinimized() {
  TUIMainForm* form = MainForm();
  if (HWND window = form ? form->HandleIfExists() : nullptr; window && ::IsIconic(window))
    ::SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
}

void TUIWindow::BringToFront() {
  TUIMainForm* form = MainForm();
  HWND window = form ? form->HandleIfExists() : nullptr;
  if (window && !::IsIconic(window) && ::GetForegroundWindow() != window) ForceForegroundWindow(window, false);
}

void TUIWindow::PostAsyncRefresh(IUIElement* element, const std::string& name, const Value& value) {
  if (TUIMainForm* form = MainForm()) form->PostRefresh(element, name, value);
}

}  // namespace cadrelle
