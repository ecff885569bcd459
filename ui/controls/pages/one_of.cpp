#include "ui/controls/pages/one_of.h"

#include "foundation/log/event_log.h"
#include "support/objects/class_registry.h"
#include "support/text/encoding.h"
#include "ui/controls/control_routines.h"
#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/widget.h"

namespace cadrelle {

namespace one_of {

constexpr std::string_view kCurrentChildName = "current_child";

}  // namespace one_of

// --------------------------------------------------------------------------- the abstract

void TUIOneOfAbstract::Initialize() {
  TUIControl::Initialize();
  AddParam("CurrentChildObject", Value(), 0);
  currentChild_.reset();
  // The caption follows the current child's.
  RefPtr<IBOMCollection> children = GetChildren();
  RefPtr<IBOMObject> readers = children->GetItemByName("readers");
  if (!readers) {
    readers = CreateBOMObject("readers");
    if (readers) children->Add(readers);
  }
  RefPtr<IBOMObject> caption =
      CreateBOMObject("reader{SourceObject=current_child\\SourceParam=Caption\\TargetParam=Caption}", "Caption");
  if (readers && caption) {
    if (auto persist = caption.Query<IBOMPersistObject>()) persist->SetPersistable(false);
    readers.Query<TBOMObject>()->AddContentItem(caption);
  }
}

RefPtr<IBOMObject> TUIOneOfAbstract::FindChild(std::string_view name) {
  if (RefPtr<IBOMObject> found = TUIControl::FindChild(name)) return found;
  if (name == one_of::kCurrentChildName && currentChild_) return RefPtr<IBOMObject>(currentChild_.get());
  return nullptr;
}

void TUIOneOfAbstract::AfterAttach() {
  TUIControl::AfterAttach();
  for (const RefPtr<IUIDataflow>& reader : ControlReaders(this))
    if (ParamText(reader.get(), "SourceObject", "") == one_of::kCurrentChildName) reader->Flow();
}

void TUIOneOfAbstract::DestroyControl() {
  params_.SetValue("CurrentChildObject", Value());
  if (HasParam("CurrentChild")) params_.SetValue("CurrentChild", Value());
  SetCurrentChild(nullptr);
  TUIControl::DestroyControl();
}

void TUIOneOfAbstract::RealizeChildren() {
  if (currentChild_) currentChild_->Realize();
}

void TUIOneOfAbstract::UnrealizeChildren() {
  if (currentChild_) currentChild_->Unrealize();
}

void TUIOneOfAbstract::SetCurrentChild(IUIControl* child) {
  if (child == currentChild_.get()) return;
  widgets::Widget* widget = ExistingControl();
  const bool shown = widget && widget->Visible();
  if (shown) UnrealizeChildren();
  RefPtr<IUIControl> old = currentChild_;
  currentChild_ = RefPtr<IUIControl>(child);
  SetParam("CurrentChildObject", child ? Value::Interface(RefPtr<IUnknownLike>(child)) : Value());
  CurrentChildChanged(old.get());
  if (shown && currentChild_) RealizeChildren();
}

void TUIOneOfAbstract::CurrentChildChanged(IUIControl*) {
  if (currentChild_ && IsEventLoggerEnabled())
    if (RefPtr<IUIWindow> window = GetWindow())
      if (RefPtr<IUIControl> windowControl = RefPtr<IUIWindow>(window).Query<IUIControl>();
          windowControl && windowControl->GetUIElement())
        AppendInitErrorLog(GetTypeName() + ";" + GetName() + ";CurrentChildChanged;" + currentChild_->GetName() + ";" +
                           windowControl->GetName());
  // Readers that look into the current child follow the switch.
  for (const RefPtr<IUIDataflow>& reader : ControlReaders(this))
    if (("/" + ParamText(reader.get(), "SourceObject", "") + "/").find("/current_child/") != std::string::npos)
      reader->BindSource();
}

// ------------------------------------------------------------------------------- "oneof"

void TUIOneOfContainerControl::Initialize() {
  TUIOneOfAbstract::Initialize();
  typeName_ = "oneof";
  AddParam("CurrentChild", Value(), 0);
}

void TUIOneOfContainerControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIOneOfAbstract::ParamChanged(name, oldValue, newValue);
  if (!IsAttached() || name != "CurrentChild") return;
  const std::string wanted = newValue.IsEmpty() ? std::string() : newValue.ToAnsi();
  RefPtr<IUIControl> current = CurrentChild();
  if (current && current->GetName() == wanted) return;
  RefPtr<IBOMObject> item = IsContentEmpty() || wanted.empty() ? nullptr : GetContent()->GetItemByName(wanted);
  SetCurrentChild(item ? item.Query<IUIControl>().get() : nullptr);
}

void TUIOneOfContainerControl::SetupControl() {
  TUIOneOfAbstract::SetupControl();
  PushParam("CurrentChild");
}

void TUIOneOfContainerControl::CurrentChildChanged(IUIControl* oldChild) {
  TUIOneOfAbstract::CurrentChildChanged(oldChild);
  RefPtr<IUIControl> current = CurrentChild();
  SetParam("CurrentChild", Value(current ? current->GetName() : std::string(kUndefinedName)));
}

std::string TUIOneOfContainerControl::GetOwnContext() {
  return "\\params={\\CurrentChild=" + ParamText(this, "CurrentChild", kUndefinedName) + "}";
}

bool TUIOneOfContainerControl::HasContext() {
  return !IsContentEmpty() && ParamText(this, "CurrentChild", kUndefinedName) != kUndefinedName;
}

void TUIOneOfContainerControl::RevealChild(IUIControl* child) {
  SetCurrentChild(child);
  TUIOneOfAbstract::RevealChild(child);
}

RefPtr<IUIControl> TUIOneOfContainerControl::NeighbourChild(bool forward) {
  RefPtr<IUIControl> current = CurrentChild();
  if (!current || IsContentEmpty()) return nullptr;
  RefPtr<IBOMCollection> content = GetContent();
  const int at = content->IndexOf(current->GetName());
  if (at < 0) return nullptr;
  for (int i = at + (forward ? 1 : -1); i >= 0 && i < content->Count(); i += forward ? 1 : -1) {
    RefPtr<IBOMObject> item = content->GetItemI(i);
    if (item && !ParamBool(item.get(), "Hidden", false)) return item.Query<IUIControl>();
  }
  return nullptr;
}

void TUIOneOfContainerControl::UpdateCommand(IUICommand* command, IUIElement* sender) {
  const std::string name = command ? command->GetName() : std::string();
  if ((name == "NextChild" || name == "PrevChild") && CurrentChild()) {
    command->SetEnabled(NeighbourChild(name == "NextChild") != nullptr);
    command->SetHandled(-1);
    return;
  }
  TUIOneOfAbstract::UpdateCommand(command, sender);
}

void TUIOneOfContainerControl::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  const std::string name = command ? command->GetName() : std::string();
  if ((name == "NextChild" || name == "PrevChild") && CurrentChild()) {
    RefPtr<IUIControl> next = NeighbourChild(name == "NextChild");
    SetCurrentChild(next.get());
    command->SetHandled(-1);
    return;
  }
  TUIOneOfAbstract::ExecuteCommand(command, sender);
}

// ----------------------------------------------------------------------------- "dynamic"

void TUIDynamicContentControl::Initialize() {
  TUIOneOfAbstract::Initialize();
  typeName_ = "dynamic";
  AddParam("DynamicContext", Value::Wide(L"default"), kParamPersistable);
}

void TUIDynamicContentControl::BindUIElement(IUIElement* previous) {
  TUIOneOfAbstract::BindUIElement(previous);
  RefPtr<IUIElement> element = GetUIElement();
  RefPtr<IUIControl> child;
  if (element) {
    const std::string name = WideToAnsi(element->GetControlContext(ParamText(this, "DynamicContext", "default")));
    RefPtr<IBOMObject> item = IsContentEmpty() ? nullptr : GetContent()->GetItemByName(name);
    child = item ? item.Query<IUIControl>() : nullptr;
    if (!child && name != kUndefinedName) {
      RefPtr<IUIWindow> window = GetWindow();
      RefPtr<IUI> root = window ? window->GetOwnerUI() : nullptr;
      RefPtr<IUIControl> made = root ? root->CreateControl(name) : nullptr;
      if (made && AddContentItem(RefPtr<IBOMObject>(made.get()))) child = made;
    }
  }
  if (child) {
    RefPtr<IUIElement> edited;
    if (element) {
      const std::string path = ParamText(child.get(), "DynamicContext", "");
      edited = path.empty() ? element : element->FindElement(path);
    }
    child->SetParam("UIElement", edited ? Value::Interface(RefPtr<IUnknownLike>(edited.get())) : Value());
  }
  SetCurrentChild(child.get());
}

void RegisterOneOfClasses() {
  if (!FindObjectClass("oneof")) RegisterObjectClass(ClassRef<TUIOneOfContainerControl>, "oneof");
  if (!FindObjectClass("dynamic")) RegisterObjectClass(ClassRef<TUIDynamicContentControl>, "dynamic");
}

}  // namespace cadrelle
