#include "config/tests/stand_in_ui.h"

#include <cstdio>
#include <stdexcept>

#include "foundation/languages/multi_languages.h"
#include "foundation/messages/declarations.h"
#include "support/text/brace_lists.h"
#include "support/objects/class_registry.h"
#include "support/text/encoding.h"
#include "support/tests/helpers/line_io.h"

namespace cadrelle::config::testing {
namespace {

int g_pass = 0;
// The root whose loop runs.
TStandInUIRoot* g_running = nullptr;
// The archive a restore was asked for, run from the loop rather than inside the sender's call.
std::wstring g_restoreArchive;
constexpr UINT kRunRestore = WM_APP + 4;

// The restore command as a window's button runs it: inside the application's tree.
void RunRestore(TStandInUIRoot* root, const std::wstring& archive) {
  RefPtr<IBOMObject> found = root ? root->FindByPath("/") : nullptr;
  auto* app = dynamic_cast<TBOMObject*>(found.get());
  RefPtr<IBOMObject> command = CreateBOMObject("uirestoreconfigcommand", "RestoreProbe");
  if (!app || !command) return TStandInUIRoot::Report("restored none");
  app->AddContentItem(command);
  command->SetParam("FileName", Value(archive));
  if (RefPtr<IUICommand> restore = command.Query<IUICommand>()) restore->Execute();
  TStandInUIRoot::Report("restored");
}

// The names of the tree's window rules, in order, so that a test sees what a pass loaded.
std::string RuleNames(IBOMObject* app) {
  std::string names;
  RefPtr<IBOMObject> rules = app ? app->FindByPath("/BL/window_rules") : nullptr;
  if (!rules || rules->IsContentEmpty()) return names;
  RefPtr<IBOMCollection> content = rules->GetContent();
  for (int i = 0; i < content->Count(); ++i)
    if (RefPtr<IBOMObject> rule = content->GetItemI(i)) names += " " + rule->GetName();
  return names;
}

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!data || data->dwData != kStandInRestoreData || !data->lpData) return FALSE;
    g_restoreArchive.assign(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
    ::PostMessageW(window, kRunRestore, 0, 0);
    return TRUE;
  }
  if (message == kRunRestore) {
    RunRestore(reinterpret_cast<TStandInUIRoot*>(::GetWindowLongPtrW(window, GWLP_USERDATA)), g_restoreArchive);
    return 0;
  }
  if (message == kStandInApply) {
    auto* root = reinterpret_cast<TStandInUIRoot*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (RefPtr<IUIElement> app = root ? root->FindElement("/") : nullptr) ExecuteNamedCommand(app.get(), app.get(), "AppSave");
    TStandInUIRoot::Report("applied");
    return 0;
  }
  if (message == kStandInRestart || message == kStandInEnd) {
    auto* root = reinterpret_cast<TStandInUIRoot*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (root && message == kStandInRestart)
      if (RefPtr<IBOMObject> app = root->FindByPath("/")) app->AddParam("NeedToRestart", Value(true), 0);
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateControlWindow(TStandInUIRoot* root) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &ControlProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kStandInControlClass;
  ::RegisterClassW(&wc);
  const std::wstring title = std::to_wstring(::GetCurrentProcessId());
  HWND window = ::CreateWindowExW(0, kStandInControlClass, title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  wc.hInstance, nullptr);
  if (window) ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(root));
  return window;
}

}  // namespace

void TStandInModelWindow::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  if (command && command->GetName() == "DesktopChanged") ++desktopChanges;
  TUIControl::ExecuteCommand(command, sender);
}

void TStandInUIRoot::Initialize() {
  TUIElement::Initialize();
  typeName_ = "UI";
  elementTag_ = "UI";
  contentItemTag_ = "control";
}

void TStandInUIRoot::Run(const std::string& startContext) {
  ++g_pass;
  // Made before the pass reports itself, so that the test finds it once it reads the line.
  HWND control = CreateControlWindow(this);
  RefPtr<IBOMObject> app = FindByPath("/");
  // Each pass reports what the command line gave it, which tree it runs in and the process's
  // current folder (which the program never changes).
  char tree[32];
  std::snprintf(tree, sizeof tree, "%p", static_cast<void*>(app.get()));
  wchar_t folder[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, folder);
  Report("run " + std::to_string(g_pass) + " translate=" + (IsTranslationMode() ? "1" : "0") +
         " context=" + startContext + " tree=" + tree + " folder=" + WideToUtf8(folder));
  Report("rules" + RuleNames(app.get()));
  // A pass that breaks off with an error, as the start context asks: the run routine's guard
  // reports it.
  std::string fault;
  if (GetListValue(startContext, "StandInFault", '\\', '=', fault) && !fault.empty()) {
    if (control) ::DestroyWindow(control);
    throw std::runtime_error(fault);
  }
  // The main window the start context names (the root's own param otherwise); none opened
  // leaves the decision to the center.
  const std::string& context = startContext;
  std::string name, elementName, uiContext;
  if (!GetListValue(context, "MainWindowName", '\\', '=', name)) name = ParamText(this, "MainWindowName", "-undefined-");
  if (!GetListValue(context, "MainWindowUIElementName", '\\', '=', elementName))
    elementName = ParamText(this, "MainWindowUIElementName", "-undefined-");
  GetListValue(context, "MainWindowUIContext", '\\', '=', uiContext);
  if (name != "-undefined-") OpenWindow(name, FindElement(elementName).get(), nullptr, uiContext, nullptr);
  if (IsContentEmpty() || GetContent()->Count() == 0)
    if (app) app->SetParam("RequestDelayedCommand", Value(true));
  MSG message;
  g_running = this;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  g_running = nullptr;
  if (control) ::DestroyWindow(control);
  Report("loop-ended " + std::to_string(g_pass));
  if (const HANDLE fence = ::OpenEventW(SYNCHRONIZE, FALSE, kStandInEndFence)) {
    ::WaitForSingleObject(fence, 60000);
    ::CloseHandle(fence);
  }
}

RefPtr<IUIWindow> TStandInUIRoot::FindWindow(std::string_view path) {
  RefPtr<IBOMObject> item = IsContentEmpty() ? nullptr : GetContent()->GetItemByName(path);
  return item ? item.Query<IUIWindow>() : nullptr;
}

void TStandInUIRoot::OpenWindow(std::string_view name, IUIElement* element, IUIElement*,
                                const std::string& uiContext, HWND) {
  Add(name, name, element, uiContext);
}

RefPtr<IUIWindow> TStandInUIRoot::OpenWindowAlias(std::string_view suffix, std::string_view name,
                                                  IUIElement* element, IUIElement*,
                                                  const std::string& uiContext) {
  const std::string alias = std::string(name) + "_" + std::string(suffix);
  if (RefPtr<IUIWindow> open = FindWindow(alias)) {
    Report("found " + alias);
    return open;
  }
  Add(name, alias, element, uiContext);
  return FindWindow(alias);
}

// The window of the definition, under the name it is kept by.
void TStandInUIRoot::Add(std::string_view definition, std::string_view name, IUIElement* element,
                         const std::string& uiContext) {
  log.push_back("open " + std::string(definition) + " " + uiContext);
  Report("open " + std::string(name) + " " + uiContext);
  RefPtr<IBOMObject> object = CreateBOMObject("standinwindow", name);
  if (auto* window = dynamic_cast<TStandInModelWindow*>(object.get())) window->Bind(element);
  GetContent()->Add(object);
  // A model window that opens tells the application object so.
  if (RefPtr<IBOMObject> app = FindByPath("/")) app->SetParam("NewWindowReady", Value(true));
}

void TStandInUIRoot::Report(const std::string& line) {
  cadrelle::testing::Emit(line);
  // A program the center started has no output the test reads: the lines go to a file too.
  const std::wstring folder = ConfigFolder();
  if (folder.empty()) return;
  const HANDLE file = ::CreateFileW((folder + L"StandInUI.log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
  if (const HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, kStandInReportEvent)) {
    ::SetEvent(event);
    ::CloseHandle(event);
  }
}

void TStandInUIRoot::ForEachWindow(intptr_t argument,
                                   void (*callback)(void* userData, IUIWindow* window, intptr_t argument),
                                   void* userData) {
  // Walking the windows is how the program comes forward for another copy or the center.
  Report("windows-walked");
  if (IsContentEmpty()) return;
  RefPtr<IBOMCollection> content = GetContent();
  for (int i = 0; i < content->Count(); ++i)
    if (RefPtr<IUIWindow> window = content->QueryItem<IUIWindow>(i)) callback(userData, window.get(), argument);
}

void TStandInUIRoot::AddWindow(IUIWindow* window) {
  if (window) GetContent()->Add(RefPtr<IBOMObject>(window));
}

void TStandInUIRoot::RemoveWindow(std::string_view name) {
  if (!IsContentEmpty()) GetContent()->Delete(Value(std::string(name)));
}

void TStandInUIRoot::ShowWindow(std::string_view name) {
  if (RefPtr<IUIWindow> window = FindWindow(name))
    window->BringToFront();
  else
    OpenWindow(name, nullptr, nullptr, {}, nullptr);
}

void TStandInModelWindow::Close(bool silent) {
  TStandInUIRoot::Report("closed " + GetName() + (silent ? " silent" : ""));
  // The windows are kept in the root's content without an owner link: the running root.
  TStandInUIRoot* root = g_running;
  if (!root) return;
  const RefPtr<IBOMObject> keepAlive(this);
  root->RemoveWindow(GetName());
  if (root->IsContentEmpty()) root->Terminate();
}

void TStandInModelWindow::BringToFront() {
  ++broughtToFront;
  TStandInUIRoot::Report("front " + GetName());
}

void RegisterStandInUIClasses() {
  RegisterObjectClass(ClassRef<TStandInUIRoot>, "UI");
  RegisterObjectClass(ClassRef<TStandInModelWindow>, "standinwindow");
}

}  // namespace cadrelle::config::testing
