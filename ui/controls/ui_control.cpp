#include "ui/controls/ui_control.h"

#include <climits>
#include <stdexcept>

#include "foundation/objectmodel/bom_object.h"
#include "support/objects/class_registry.h"
#include "support/text/brace_lists.h"
#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/kept_sizes.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/property_text.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle {

namespace ui_control {

bool IsGeometry(std::string_view name) {
  return name == "Left" || name == "Top" || name == "Width" || name == "Height";
}
bool IsConstraint(std::string_view name) {
  return name == "MinWidth" || name == "MaxWidth" || name == "MinHeight" || name == "MaxHeight";
}

// Checks the text params a widget reads by name; a bad text raises before the param changes.
void CheckPropertyText(std::string_view name, const Value& value) {
  if (value.IsEmpty()) return;
  if (name == "Align") widgets::AlignFromText(name, value.ToWide());
  else if (name == "Anchors") widgets::AnchorsFromText(name, value.ToWide());
  else if (name == "Color" || name == "FontColor") widgets::ColorFromText(name, value.ToWide());
  else if (name == "FontStyle") widgets::FontStyleFromText(name, value.ToWide());
  else if (name == "FontSize" && value.IsText()) widgets::IntegerFromText(name, value.ToWide());
}

}  // namespace ui_control



void TUIControl::Initialize() {
  TUIElement::Initialize();
  typeName_ = "bomuicontrol";
  elementTag_ = "control";
  contentItemType_ = "bomuicontrol";
  contentItemTag_ = "control";
  for (const char* name : {"Left", "Top", "Width", "Height", "MinWidth", "MaxWidth", "MinHeight", "MaxHeight"})
    AddParam(name, Value::Int32(0), kParamPersistable);
  AddParam("ClientWidth", Value::Int32(0), 0);
  AddParam("ClientHeight", Value::Int32(0), 0);
  AddParam("Anchors", Value::Wide(L"[akLeft,akTop]"), kParamPersistable);
  AddParam("Align", Value::Wide(L"alNone"), kParamPersistable);
  AddParam("AutoSize", Value::Bool(false), kParamPersistable);
  AddParam("Caption", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("Hint", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("Enabled", Value::Bool(true), kParamPersistable);
  AddParam("ParentEnabled", Value::Bool(true), kParamPersistable);
  AddParam("ShowHint", Value::Bool(true), kParamPersistable);
  AddParam("UIElement", Value(), kParamPersistable);
  AddParam("Visible", Value::Bool(true), kParamPersistable);
  ownerControl_ = nullptr;
  uiElement_.reset();
  stateFlags_ = 0;
  notifyOwner_ = false;
  multiSource_ = false;
  dropRegistered_ = false;
}

void RegisterControlClasses() {
  if (!FindObjectClass("bomuicontrol")) RegisterObjectClass(ClassRef<TUIControl>, "bomuicontrol");
}

// ------------------------------------------------------------------------------- getters

std::wstring TUIControl::GetAlign() { return ParamWide(this, "Align", L"alNone"); }
void TUIControl::SetAlign(const std::wstring& value) {
  if (value != GetAlign()) SetParam("Align", Value::Wide(value));
}
std::wstring TUIControl::GetAnchors() { return ParamWide(this, "Anchors", L"[akLeft,akTop]"); }
void TUIControl::SetAnchors(const std::wstring& value) {
  if (value != GetAnchors()) SetParam("Anchors", Value::Wide(value));
}
std::wstring TUIControl::GetCaption() { return ParamWide(this, "Caption", L""); }
bool TUIControl::GetEnabled() { return ParamBool(this, "Enabled", true); }

bool TUIControl::GetVisible() {
  if (control_) return control_->Visible();
  return ParamBool(this, "Visible", true);
}

bool TUIControl::IsFocused() {
  auto* windowed = dynamic_cast<widgets::WinWidget*>(control_.get());
  return windowed && windowed->Focused();
}

bool TUIControl::IsFixedWidth() { return GetMinWidth() == GetMaxWidth() && GetMaxWidth() > 0; }
bool TUIControl::IsFixedHeight() { return GetMinHeight() == GetMaxHeight() && GetMaxHeight() > 0; }

widgets::Widget* TUIControl::GetControl() {
  if (!control_) RealizeControl();
  return control_.get();
}

RefPtr<IUIControl> TUIControl::FindControl(std::string_view path) {
  RefPtr<IBOMObject> found = FindByPath(path);
  return found ? found.Query<IUIControl>() : nullptr;
}

RefPtr<IUIControlOwner> TUIControl::OwnerControl() const { return RefPtr<IUIControlOwner>(ownerControl_); }

RefPtr<IUIWindow> TUIControl::GetWindow() {
  return ownerControl_ ? ownerControl_->GetWindow() : nullptr;
}

// The window that holds the control, unless the control is that window: a window without
// histories of its own must not ask itself again.
RefPtr<IUIWindow> TUIControl::OtherWindow() {
  RefPtr<IUIWindow> window = GetWindow();
  if (window && static_cast<IUIControl*>(window.get()) == static_cast<IUIControl*>(this)) return nullptr;
  return window;
}

RefPtr<IUINavigationHistory> TUIControl::GetWindowNavigationHistory() {
  RefPtr<IUIWindow> window = OtherWindow();
  return window ? window->GetWindowNavigationHistory() : nullptr;
}

RefPtr<IUIElement> TUIControl::GetUndoRedoEngine() {
  RefPtr<IUIWindow> window = OtherWindow();
  return window ? window->GetUndoRedoEngine() : nullptr;
}

widgets::WinWidget* TUIControl::GetParentWinControl() {
  return dynamic_cast<widgets::WinWidget*>(GetControl());
}

void TUIControl::RevealChild(IUIControl*) {
  if (ownerControl_) ownerControl_->RevealChild(this);
}

// ------------------------------------------------------------------------- owner and life

void TUIControl::SetOwner(IBOMObjectOwner* owner) {
  TUIElement::SetOwner(owner);
  if (!IsAttached()) return;
  RefPtr<IBOMObjectOwner> held(owner);
  RefPtr<IUIControlOwner> asControl = held.Query<IUIControlOwner>();
  ownerControl_ = asControl.get();
  if (HasIntersessionParams())
    if (RefPtr<IUI> root = UIRootOf(this)) root->LoadIntersessionParams(this);
}

void TUIControl::AfterAttach() {
  TUIElement::AfterAttach();
  // A control's param changes do not travel up the control tree as changes of the model.
  initialised_ = false;
}

void TUIControl::ClearOwner() {
  if (HasIntersessionParams())
    if (RefPtr<IUI> root = UIRootOf(this)) root->SaveIntersessionParams(this);
  params_.SetValue("UIElement", Value());
  uiElement_.reset();
  ownerControl_ = nullptr;
  DestroyControl();
  TUIElement::ClearOwner();
}

void TUIControl::AttachChildren() {
  TUIElement::AttachChildren();
  RefPtr<IBOMCollection> children = !IsChildrenEmpty() ? GetChildren() : nullptr;
  popupMenu_ = children ? children->GetItemByName("popupmenu").Query<IUIPopupMenu>() : nullptr;
}

void TUIControl::DetachChildren() {
  popupMenu_.reset();
  TUIElement::DetachChildren();
}

RefPtr<IBOMObject> TUIControl::FindChild(std::string_view name) {
  if (RefPtr<IBOMObject> found = TUIElement::FindChild(name)) return found;
  if (name == "uielement") return uiElement_ ? RefPtr<IBOMObject>(uiElement_.get()) : nullptr;
  if (name == "uiwindow" || name == "root_uielement" || name == "uiresult") {
    RefPtr<IUIWindow> window = GetWindow();
    if (!window) return nullptr;
    if (name == "uiwindow") return RefPtr<IBOMObject>(window.get());
    if (name == "uiresult") {
      RefPtr<IUIElement> result = window->FindElement(name);
      return result ? RefPtr<IBOMObject>(result.get()) : nullptr;
    }
    RefPtr<IUIElement> element = window->GetUIElement();
    return element ? RefPtr<IBOMObject>(element.get()) : nullptr;
  }
  return nullptr;
}

void TUIControl::LoadIntersessionParams(IHierStorage* node) {
  LoadIntersessionParamsFrom(this, node, &params_);
  if (!node) return;
  for (const std::string& name : IntersessionParamNames(this)) {
    RefPtr<IHierStorage> element = FollowsDensity(name) ? node->GetChild(name, 0) : nullptr;
    TBOMParam* param = element && HoldsDefinitionUnits(*element) ? params_.Find(name) : nullptr;
    // Only a size that loaded (a number) carries the flag.
    if (!param || !(param->Flags & kParamIntersession) || !param->Value.IsNumeric()) continue;
    if (sizeScale_ == 0 || sizeScale_ == kDefinitionSizeScale) {
      // As the description's own sizes: the setup scales it to the window's density.
      param->Flags = static_cast<uint8_t>(param->Flags & ~kParamIntersession);
      sizeScale_ = kDefinitionSizeScale;
    } else {
      StoreParam(name, Value::Int32(::MulDiv(param->Value.ToInt32(), sizeScale_, kDefinitionSizeScale)));
    }
  }
}

void TUIControl::SaveIntersessionParams(IHierStorage* node) {
  SaveIntersessionParamsTo(this, node);
  if (!node) return;
  for (const std::string& name : IntersessionParamNames(this))
    if (FollowsDensity(name))
      if (RefPtr<IHierStorage> element = node->GetChild(name, 0)) KeepSizeInDefinitionUnits(*element, sizeScale_);
}

bool TUIControl::FollowsDensity(std::string_view name) {
  return name == "Left" || name == "Top" || name == "Width" || name == "Height";
}

bool TUIControl::HasIntersessionParams() { return !ParamText(this, "IntersessionParams", "").empty(); }

bool TUIControl::ChildHasState(uint8_t mask) {
  RefPtr<IBOMCollection> content = IsContentEmpty() ? nullptr : GetContent();
  for (int i = 0; content && i < content->Count(); ++i)
    if (RefPtr<IUIControl> child = content->GetItemI(i).Query<IUIControl>())
      if (child->GetStateFlags() & mask) return true;
  return false;
}

// ---------------------------------------------------------------------------- params

bool TUIControl::ValuesDiffer(const Value& a, const Value& b) {
  if (a.IsEmpty() != b.IsEmpty()) return true;
  return TUIElement::ValuesDiffer(a, b);
}

bool TUIControl::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                   IBOMObject* sender) {
  ui_control::CheckPropertyText(name, newValue);
  return TUIElement::VerifyParamChange(name, oldValue, newValue, sender);
}

void TUIControl::StoreParam(std::string_view name, const Value& value) { params_.SetValue(name, value); }

void TUIControl::PushParam(std::string_view name) {
  Value value;
  if (FindParam(name, value)) ParamChanged(name, value, value);
}

void TUIControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  if (name == "UIElement") {
    uiElement_ = newValue.IsInterface() ? newValue.Query<IUIElement>() : nullptr;
    RefPtr<IUIElement> previous = oldValue.IsInterface() ? oldValue.Query<IUIElement>() : nullptr;
    BindUIElement(previous.get());
    TUIElement::ParamChanged(name, oldValue, newValue);
    return;
  }
  TUIElement::ParamChanged(name, oldValue, newValue);
  if (!control_) return;
  if (ui_control::IsGeometry(name)) ApplyGeometryParam(name, newValue);
  else if (ui_control::IsConstraint(name)) ApplyConstraintParam(name, newValue);
  else if (name == "Enabled" || name == "ParentEnabled") UpdateEnabledState();
  else ApplyAppearanceParam(name, newValue);
}

void TUIControl::UpdateEnabledState() {
  const bool enabled = GetEnabled() && ParamBool(this, "ParentEnabled", true);
  if (!control_ || control_->Enabled() == enabled) return;
  control_->SetEnabled(enabled);
  RefPtr<IBOMCollection> content = IsContentEmpty() ? nullptr : GetContent();
  for (int i = 0; content && i < content->Count(); ++i)
    if (RefPtr<IBOMObject> child = content->GetItemI(i)) child->SetParam("ParentEnabled", Value::Bool(enabled));
}

void TUIControl::ApplyAppearanceParam(std::string_view name, const Value& value) {
  widgets::Widget& w = *control_;
  if (name == "Anchors") w.SetAnchors(widgets::AnchorsFromText(name, value.ToWide()));
  else if (name == "Align") w.SetAlign(widgets::AlignFromText(name, value.ToWide()));
  else if (name == "Visible") w.SetVisible(value.ToBool());
  else if (name == "Caption") w.SetCaption(value.ToWide());
  else if (name == "Hint") w.SetHint(value.ToWide());
  else if (name == "ShowHint") {
    w.SetShowHint(value.ToBool());
    w.SetParentShowHint(false);
  } else if (name == "Color") w.SetColor(widgets::ColorFromText(name, value.ToWide()));
  else if (name == "TabStop") {
    if (auto* windowed = dynamic_cast<widgets::WinWidget*>(&w)) windowed->SetTabStop(value.ToBool());
  } else if (name == "FontName" || name == "FontSize" || name == "FontStyle" || name == "FontColor") {
    widgets::FontDescription font = w.Font();
    if (name == "FontName") font.name = value.ToWide();
    else if (name == "FontSize")  // the documents write "+2": added to the current size
      font.size += value.IsText() ? widgets::IntegerFromText(name, value.ToWide()) : value.ToInt32();
    else if (name == "FontStyle") font.style = widgets::FontStyleFromText(name, value.ToWide());
    else font.color = widgets::ColorFromText(name, value.ToWide());
    w.SetFont(font);
  }
}

// ----------------------------------------------------------------------- binding

void TUIControl::BindUIElement(IUIElement* previous) {
  if (!IsAttached()) return;
  if (!uiElement_ && control_) ResetDisplayedValue();
  multiSource_ = uiElement_ && uiElement_->HasParam("MultiSource");
  MultiSourceChanged();
  std::vector<RefPtr<IUIDataflow>> suspended;
  auto flows = [](const RefPtr<IBOMObject>& holder) {
    std::vector<RefPtr<IUIDataflow>> list;
    RefPtr<IBOMCollection> items = holder && !holder->IsContentEmpty() ? holder->GetContent() : nullptr;
    for (int i = 0; items && i < items->Count(); ++i)
      if (RefPtr<IUIDataflow> flow = items->GetItemI(i).Query<IUIDataflow>()) list.push_back(flow);
    return list;
  };
  const auto writers = flows(Writers());
  if (multiSource_ && HasParam("AcceptUndefined"))
    for (const auto& writer : writers)
      if (ParamText(writer.get(), "TargetObject", "").find("uielement") != std::string::npos) {
        writer->Suspend();
        suspended.push_back(writer);
      }
  for (const auto& writer : writers) writer->BindTarget();
  for (const auto& reader : flows(Readers())) reader->BindSource();
  for (const auto& writer : suspended) writer->Resume();
  if (uiElement_ && !previous && control_) RefreshDisplayedValue();
}

void TUIControl::ElementChanged(const std::string& path) {
  RefPtr<IBOMCollection> readers = Readers() && !Readers()->IsContentEmpty() ? Readers()->GetContent() : nullptr;
  RefPtr<IUIDataflow> reader = readers ? readers->GetItemByName("uielement").Query<IUIDataflow>() : nullptr;
  if (!reader) return;
  bool matches = false;
  if (reader->IsSourceBound())
    if (RefPtr<IUIControl> source = reader->GetSource().Query<IUIControl>())
      if (RefPtr<IUIElement> bound = source->GetUIElement()) matches = bound->GetName() == path;
  if (!matches)
    if (RefPtr<IUIDataConverter> converter = reader->GetConverter()) {
      const std::string names = ParamText(converter.get(), "UIElementName", "");
      if (!names.empty() && names != kUndefinedName)
        matches = ("/" + names + "/").find("/" + path + "/") != std::string::npos;
    }
  if (!matches) return;
  if (RefPtr<IBOMObject> target = reader->GetTarget()) target->SetParam("UIElement", Value());
  reader->Flow();
}

void TUIControl::ElementReplaced(IUIElement* element) {
  if (!uiElement_ || !element || uiElement_->GetPath() != element->GetPath()) return;
  if (uiElement_.get() == element) {
    RefPtr<IUIElement> same = uiElement_;
    uiElement_.reset();
    BindUIElement(same.get());
    uiElement_ = same;
    BindUIElement(nullptr);
  } else {
    RefPtr<IUIElement> old = uiElement_;
    uiElement_ = RefPtr<IUIElement>(element);
    BindUIElement(old.get());
  }
}

void TUIControl::BroadcastEvent(int32_t kind, intptr_t argument, void* data) {
  switch (kind) {
    case kEventCollectContext:
      if (HasContext())
        if (auto* windowed = dynamic_cast<widgets::WinWidget*>(control_.get());
            windowed && windowed->Enabled() && windowed->Showing())
          if (RefPtr<IUIControl> owner = FindContextOwner()) owner->AddContextControl(this);
      break;
    case kEventElementChanged:
      if (data) ElementChanged(*static_cast<const std::string*>(data));
      break;
    case kEventSuspendResizeTracking:
      if (control_) SuspendResizeTracking();
      break;
    case kEventElementReplaced:
      ElementReplaced(static_cast<IUIElement*>(data));
      break;
    default:
      break;
  }
  TUIElement::BroadcastEvent(kind, argument, data);
  switch (kind) {
    case kEventLayoutUpdate:
      if (argument) BeginLayoutUpdate();
      else EndLayoutUpdate();
      break;
    case kEventDpiChanged:
      if (control_) {
        ScaleForDpi(static_cast<int>(argument), static_cast<int>(reinterpret_cast<intptr_t>(data)));
        sizeScale_ = static_cast<int>(argument) * UIFontSize();
      }
      break;
    case kEventStoreBounds:
      if (control_) StoreBoundsToParams();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------- commands

void TUIControl::UpdateCommand(IUICommand* command, IUIElement* sender) {
  if (uiElement_) uiElement_->UpdateCommand(command, sender);
}

void TUIControl::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  if (uiElement_) uiElement_->ExecuteCommand(command, sender);
  if (command && command->GetTypeName() == "uicontrolclickcommand") {
    if (control_) control_->Click();
    command->SetHandled(-1);
  }
}

bool TUIControl::HandleShortcut(const MSG& message) {
  RefPtr<IBOMCollection> commands = Commands() && !Commands()->IsContentEmpty() ? Commands()->GetContent() : nullptr;
  if (commands && commands->Count() > 0) {
    for (int i = 0; i < commands->Count(); ++i) {
      RefPtr<IUICommand> command = commands->GetItemI(i).Query<IUICommand>();
      int index = 0;
      if (!command ||
          !command->MatchShortcut(static_cast<uint16_t>(message.wParam), static_cast<int32_t>(message.lParam), index))
        continue;
      command->Update();
      if (command->GetEnabled()) command->Execute();
      return true;  // a disabled command's key is used up all the same
    }
  }
  return ownerControl_ && ownerControl_->HandleShortcut(message);
}

// ---------------------------------------------------------------------------- context

RefPtr<IUIControl> TUIControl::FindContextOwner() {
  if (!ownerControl_) return nullptr;
  if (ownerControl_->HasContext()) return RefPtr<IUIControl>(ownerControl_);
  return ownerControl_->FindContextOwner();
}

void TUIControl::AddContextControl(IUIControl* control) {
  if (IndexOfUIControl(contextControls_, control) < 0) contextControls_.push_back(RefPtr<IUIControl>(control));
}

std::string TUIControl::GetContextString() {
  std::string text = HasContext() ? GetOwnContext() : std::string();
  for (const RefPtr<IUIControl>& control : contextControls_)
    text += "\\control={\\name=" + RelativeControlPath(this, control.get()) + "\\context={" +
            control->GetContextString() + "}}";
  contextControls_.clear();
  return text;
}

}  // namespace cadrelle
