#include "ui/controls/root/ui_root.h"

#include <algorithm>
#include <utility>

#include "foundation/objectmodel/bom_object.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/application.h"

namespace cadrelle {

void TUI::Initialize() {
  TUIElement::Initialize();
  typeName_ = "UI";
  elementTag_ = "UI";
  contentItemType_ = "UI";
  AddParam("MainWindowName", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("MainWindowUIElementName", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("NeedToRestart", Value::Bool(false), 0);
  terminateWhenEmpty_ = true;
  terminating_ = false;
  preferencesFolder_ = UIPreferencesFolder();
}

void TUI::LoadChildren(IHierStorage* storage) {
  // The definitions are made into controls on demand, never loaded as children.
  if (storage && storage->GetChildCount("control") > 0) definitions_ = RefPtr<IHierStorage>(storage);
}

RefPtr<IUIControl> TUI::CreateControl(std::string_view name) {
  if (!definitions_) return nullptr;
  const int count = definitions_->GetChildCount("control");
  for (int i = 0; i < count; ++i) {
    RefPtr<IHierStorage> definition = definitions_->GetChild("control", i);
    if (!definition || definition->GetAttr("name", Value(std::string())).ToAnsi() != name) continue;
    std::string type = definition->GetAttr("type", Value(std::string())).ToAnsi();
    if (type.empty()) type = "bomuicontrol";
    RefPtr<IBOMObject> made = CreateBOMObject(type, name);
    RefPtr<IUIControl> control = made ? made.Query<IUIControl>() : nullptr;
    if (!control) return nullptr;
    if (auto persist = made.Query<IPersistObject>()) persist->Load(definition.get());
    return control;
  }
  return nullptr;
}

// ------------------------------------------------------------------------ windows

int TUI::WindowCount() {
  return static_cast<int>(closing_.size()) + (IsContentEmpty() ? 0 : GetContent()->Count());
}

void TUI::AddWindow(IUIWindow* window) {
  RefPtr<IBOMObject> item(window);
  if (AddContentItem(item) && IsAttached())
    if (auto slave = item.Query<IBOMObjectSlave>(); slave && !item->IsAttached()) slave->Attach(this);
}

namespace {

void DetachWindow(IUIWindow* window) {
  RefPtr<IBOMObject> item(window);
  if (auto slave = item.Query<IBOMObjectSlave>(); slave && item->IsAttached()) slave->Detach();
}

}  // namespace

void TUI::RemoveWindow(std::string_view name) {
  const RefPtr<IBOMObject> keep(this);
  // A closed window of the name goes before an open one: a request may have opened the name
  // anew while the closed one's form waited to be freed, and forms are freed in closing order.
  const auto closed =
      std::find_if(closing_.begin(), closing_.end(), [&](const RefPtr<IUIWindow>& w) { return w->GetName() == name; });
  if (closed != closing_.end()) {
    const RefPtr<IUIWindow> window = std::move(*closed);
    closing_.erase(closed);
    DetachWindow(window.get());
    NotifyChange(name, window.get(), GetName(), this, Value(std::string(name)));  // as RemoveContentItem tells
  } else {
    RemoveContentItem(Value(std::string(name)));
  }
  TerminateIfNoWindows();
}

void TUI::WindowClosing(IUIWindow* window) {
  if (!window || IsContentEmpty()) return;
  const std::string name = window->GetName();
  RefPtr<IBOMCollection> content = GetContent();
  const RefPtr<IBOMObject> item = content->GetItemByName(name);
  if (!item || item.Query<IUIWindow>().get() != window) return;
  // Still attached and still counted: only the lookups lose it.
  closing_.emplace_back(window);
  content->Delete(Value(name));
}

RefPtr<IUIWindow> TUI::FindWindow(std::string_view path) {
  if (path.empty() || path == kUndefinedName) return nullptr;
  RefPtr<IBOMObject> found = FindByPath(path);
  return found ? found.Query<IUIWindow>() : nullptr;
}

RefPtr<IUIWindow> TUI::GetMainWindow() { return FindWindow(ParamText(this, "MainWindowName", kUndefinedName)); }

void TUI::OpenWindow(std::string_view name, IUIElement* element, IUIElement* resultElement, const std::string& context,
                     HWND parentWindow) {
  RefPtr<IUIControl> control = CreateControl(name);
  RefPtr<IUIWindow> window = control ? control.Query<IUIWindow>() : nullptr;
  if (!window) return;
  // A window of that name already open keeps its place: nothing opens, nothing is removed.
  if (!IsContentEmpty() && GetContent()->GetItemByName(name)) return;
  AddWindow(window.get());
  if (window->IsAttached()) window->Open(element, resultElement, context, parentWindow);
  else RemoveWindow(window->GetName());
}

RefPtr<IUIWindow> TUI::OpenWindowAlias(std::string_view suffix, std::string_view name, IUIElement* element,
                                       IUIElement* resultElement, const std::string& context) {
  const std::string alias = std::string(name) + "_" + std::string(suffix);
  if (RefPtr<IUIWindow> open = FindWindow(alias)) return open;
  OpenWindow(name, element, resultElement, context, nullptr);
  RefPtr<IUIWindow> window = FindWindow(name);
  if (!window) return nullptr;
  window.Query<IBOMObjectSlave>()->SetName(alias);
  window->AddParam("Alias", Value(std::string(name)), kParamPersistable);
  return window;
}

void TUI::ShowWindow(std::string_view name) {
  if (RefPtr<IUIWindow> window = WindowCount() > 0 ? FindWindow(name) : nullptr) {
    window->Focus();
    return;
  }
  OpenWindow(name, nullptr, nullptr, std::string(), nullptr);
}

void TUI::ForEachWindow(intptr_t argument, void (*callback)(void* userData, IUIWindow* window, intptr_t argument),
                        void* userData) {
  if (!callback || IsContentEmpty()) return;
  RefPtr<IBOMCollection> content = GetContent();
  for (int i = 0; i < content->Count(); ++i)
    if (RefPtr<IUIWindow> window = content->GetItemI(i).Query<IUIWindow>()) callback(userData, window.get(), argument);
}

void TUI::DetachContent() {
  // Closed windows whose forms were not freed yet go with the root: unrealizing ends the form,
  // whose end removes the window; what stays is let go here.
  for (const RefPtr<IUIWindow>& window : std::vector<RefPtr<IUIWindow>>(closing_))
    if (RefPtr<IUIControl> control = window.Query<IUIControl>()) control->Unrealize();
  for (const RefPtr<IUIWindow>& window : std::exchange(closing_, {})) DetachWindow(window.get());
  if (!IsContentEmpty()) {
    RefPtr<IBOMCollection> content = GetContent();
    for (int i = 0; i < content->Count(); ++i)
      if (RefPtr<IUIControl> window = content->GetItemI(i).Query<IUIControl>()) window->Unrealize();
  }
  TUIElement::DetachContent();
}

// ------------------------------------------------------------------------ the loop

void TUI::Run(const std::string& startContext) {
  terminating_ = false;
  std::string value;
  if (GetListValue(startContext, "MainWindowName", '\\', '=', value)) SetParam("MainWindowName", Value(value));
  const std::string mainName = ParamText(this, "MainWindowName", kUndefinedName);
  if (GetListValue(startContext, "MainWindowUIElementName", '\\', '=', value))
    SetParam("MainWindowUIElementName", Value(value));
  const std::string elementName = ParamText(this, "MainWindowUIElementName", kUndefinedName);
  std::string mainContext;
  GetListValue(startContext, "MainWindowUIContext", '\\', '=', mainContext);
  RefPtr<IUIElement> element = elementName == kUndefinedName ? nullptr : FindElement(elementName);
  OpenWindow(mainName, element.get(), nullptr, mainContext, nullptr);
  if (WindowCount() == 0)
    if (RefPtr<IBOMObjectOwner> owner = GetOwner())
      if (auto app = owner.Query<IBOMObject>()) app->SetParam("RequestDelayedCommand", Value::Bool(true));
  if (terminating_) return;
  widgets::RunMessageLoop();
}

void TUI::Terminate() {
  terminating_ = true;
  ::PostQuitMessage(0);
}

void TUI::SetTerminateWhenEmpty(bool value) {
  const bool was = terminateWhenEmpty_;
  terminateWhenEmpty_ = value;
  if (value && !was) TerminateIfNoWindows();
}

void TUI::TerminateIfNoWindows() {
  if (terminateWhenEmpty_ && WindowCount() == 0) Terminate();
}

}  // namespace cadrelle
