// The control's widget: made, set up from the params, realized with its children, laid out
// (with suspension), scaled for DPI, and its geometry written back into the params.
#include "ui/controls/ui_control.h"

#include <optional>

#include "support/menus/popup_menu.h"
#include "ui/controls/control_routines.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/form.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/property_text.h"

namespace cadrelle {

namespace ui_control_layout {

constexpr uint8_t kNoNotifyFlags = kControlCreating | kControlDestroying | kControlNotRealized | kControlMeasuring |
                                   kControlLayoutSuspended;

widgets::WinWidget* Windowed(widgets::Widget* widget) { return dynamic_cast<widgets::WinWidget*>(widget); }

}  // namespace ui_control_layout

using ui_control_layout::Windowed;

std::unique_ptr<widgets::Widget> TUIControl::CreateControl() { return std::make_unique<widgets::Frame>(); }

void TUIControl::CreateControlHandle() {
  if (auto* windowed = Windowed(control_.get())) windowed->Handle();
}

void TUIControl::RealizeControl() {
  SetStateFlag(kControlCreating, true);
  try {
    control_ = CreateControl();
    control_->SetOwner(this);
    SetupControl();
    if (Windowed(control_.get())) CreateControlHandle();
  } catch (...) {
    SetStateFlag(kControlCreating, false);
    throw;
  }
  SetStateFlag(kControlCreating, false);
  SetStateFlag(kControlNotRealized, true);
}

void TUIControl::DestroyControl() {
  if (!control_) return;
  SetStateFlag(kControlDestroying, true);
  // First of all no message may find this control any more, and no drop may reach it.
  control_->SetOwner(nullptr);
  if (auto* windowed = Windowed(control_.get()); dropRegistered_ && windowed && windowed->HandleAllocated())
    ::RevokeDragDrop(windowed->HandleIfExists());
  dropRegistered_ = false;
  dropData_.reset();
  FreeControlPopupMenu();
  std::unique_ptr<widgets::Widget> gone = std::move(control_);
  gone->SetParent(nullptr);
  gone.reset();
  SetStateFlag(kControlDestroying, false);
}

std::unique_ptr<widgets::Widget> TUIControl::ReleaseControl() {
  if (control_) control_->SetOwner(nullptr);
  return std::move(control_);
}

void TUIControl::SetupControl() {
  widgets::Widget& w = *control_;
  const int ppi = GetElementPixelsPerInch(this);
  const int size = UIFontSize();
  if (ppi != 96 || size != 8) {
    ScaleConstraints(ppi * size, 768);
    for (const char* name : {"Left", "Top", "Width", "Height"}) ScaleParam(name, ppi * size, 768);
  }
  sizeScale_ = ppi * size;
  w.SetVisible(false);
  if (dynamic_cast<widgets::Frame*>(&w) || dynamic_cast<widgets::Form*>(&w)) {
    if (auto* frame = dynamic_cast<widgets::Frame*>(&w)) frame->SetAutoScroll(false);
    w.OnMouseWheelDown.Set([this](widgets::Widget& sender, int, POINT point, bool& handled) {
      MouseWheelDown(sender, point, handled);
    });
    w.OnMouseWheelUp.Set([this](widgets::Widget& sender, int, POINT point, bool& handled) {
      MouseWheelUp(sender, point, handled);
    });
  }
  if (auto* windowed = Windowed(&w)) windowed->SetDoubleBuffered(true);
  widgets::WinWidget* parent = ownerControl_ ? ownerControl_->GetParentWinControl() : nullptr;
  w.SetParent(parent);
  const std::string name = GetName();
  w.SetName(std::wstring(name.begin(), name.end()));
  w.SetParentFont(true);
  if (parent) {
    StoreParam("ParentEnabled", Value::Bool(parent->Enabled()));
    w.SetParentShowHint(true);
  } else {
    StoreParam("ParentEnabled", Value::Bool(true));
    w.SetParentShowHint(true);
  }
  if (HasParam("AutoScroll"))
    if (auto* frame = dynamic_cast<widgets::Frame*>(&w)) frame->SetAutoScroll(ParamBool(this, "AutoScroll", false));
  if (popupMenu_) BuildControlPopupMenu(ppi);

  auto push = [&](const char* name) { PushParam(name); };
  push("Enabled");
  push("Left");
  push("Top");
  push("MinWidth");
  push("MaxWidth");
  if (GetInt("Width") < 1) StoreParam("Width", Value::Int32(w.Width()));
  else push("Width");
  push("MinHeight");
  push("MaxHeight");
  if (GetInt("Height") < 1) StoreParam("Height", Value::Int32(w.Height()));
  else push("Height");
  push("Anchors");
  push("Align");
  push("ShowHint");
  for (const char* name : {"Color", "TabStop", "FontName", "FontSize", "FontStyle", "FontColor"})
    if (HasParam(name)) push(name);
  HookResize();
}

void TUIControl::HookResize() {
  // A move alone (an anchored control whose container grew) is written back too.
  control_->OnResize.Set([this](widgets::Widget& sender) { ControlResized(sender); });
  control_->OnMove.Set([this](widgets::Widget& sender) { ControlResized(sender); });
}

void TUIControl::SetAlignmentEnabled(bool enabled) {
  auto* windowed = Windowed(control_.get());
  if (!windowed) return;
  if (enabled) windowed->EnableAlign();
  else windowed->DisableAlign();
}

// The children come and go with alignment off, so the widget is aligned once afterwards
// instead of once a child; it is back on also when a child throws.
void TUIControl::WithoutAlignment(void (TUIControl::*step)()) {
  SetAlignmentEnabled(false);
  try {
    (this->*step)();
  } catch (...) {
    SetAlignmentEnabled(true);
    throw;
  }
  SetAlignmentEnabled(true);
}

void TUIControl::Realize() {
  GetControl();
  WithoutAlignment(&TUIControl::RealizeChildren);
  SetStateFlag(kControlNotRealized, false);
  if (ParamBool(this, "Visible", true)) ShowControl();
  if (RefPtr<IUIWindow> window = GetWindow()) window->ControlRealized();
}

void TUIControl::Unrealize() {
  HideControl();
  WithoutAlignment(&TUIControl::UnrealizeChildren);
}

void TUIControl::RealizeChildren() {
  RefPtr<IBOMCollection> content = IsContentEmpty() ? nullptr : GetContent();
  for (int i = 0; content && i < content->Count(); ++i)
    if (RefPtr<IUIControl> child = content->GetItemI(i).Query<IUIControl>()) child->Realize();
}

void TUIControl::UnrealizeChildren() {
  RefPtr<IBOMCollection> content = IsContentEmpty() ? nullptr : GetContent();
  for (int i = 0; content && i < content->Count(); ++i)
    if (RefPtr<IUIControl> child = content->GetItemI(i).Query<IUIControl>()) child->Unrealize();
}

void TUIControl::ShowControl() {
  if (!control_->Visible()) control_->SetVisible(true);
  auto* windowed = Windowed(control_.get());
  if (!dropRegistered_ && windowed && windowed->HandleAllocated() && HasParam("AllowDragDrop"))
    dropRegistered_ = SUCCEEDED(::RegisterDragDrop(windowed->HandleIfExists(), OleDropTarget()));
}

void TUIControl::HideControl() {
  if (control_ && control_->Visible()) control_->SetVisible(false);
}

void TUIControl::Focus() {
  if (ownerControl_) ownerControl_->RevealChild(this);
  Realize();
  if (RefPtr<IUIWindow> window = GetWindow()) window->SetActiveControl(this);
}

// --------------------------------------------------------------------------- geometry

void TUIControl::WriteClientSize(bool width) {
  auto* windowed = Windowed(control_.get());
  const bool client = windowed && windowed->HandleAllocated();
  if (width) SetParam("ClientWidth", Value::Int32(client ? windowed->ClientWidth() : control_->Width()));
  else SetParam("ClientHeight", Value::Int32(client ? windowed->ClientHeight() : control_->Height()));
}

void TUIControl::ApplyGeometryParam(std::string_view name, const Value& value) {
  SetStateFlag(name == "Left" || name == "Top" ? kControlPositionPending : kControlSizePending, true);
  notifyOwner_ = (stateFlags_ & ui_control_layout::kNoNotifyFlags) == 0;
  if (stateFlags_ & kControlLayoutSuspended) return;
  if (notifyOwner_ && ownerControl_) ownerControl_->ChildResized(this, false);
  {
    widgets::EventSlot<widgets::Widget&>::Mute mute(control_->OnResize), muteMove(control_->OnMove);
    const int v = value.ToInt32();
    if (name == "Left") control_->SetLeft(v);
    else if (name == "Top") control_->SetTop(v);
    else if (name == "Width") control_->SetWidth(v);
    else control_->SetHeight(v);
    if (name == "Width") WriteClientSize(true);
    else if (name == "Height") WriteClientSize(false);
  }
  if (!(stateFlags_ & (kControlCreating | kControlNotRealized))) {
    SetStateFlag(kControlPositionPending, false);
    SetStateFlag(kControlSizePending, false);
  }
}

void TUIControl::ApplyConstraintParam(std::string_view name, const Value& value) {
  SetStateFlag(kControlConstraintsPending, true);
  notifyOwner_ = (stateFlags_ & ui_control_layout::kNoNotifyFlags) == 0;
  if (stateFlags_ & kControlLayoutSuspended) return;
  if (notifyOwner_ && ownerControl_) ownerControl_->ChildResized(this, true);
  {
    widgets::EventSlot<widgets::Widget&>::Mute mute(control_->OnConstraintsChange);
    widgets::SizeConstraints c = control_->Constraints();
    const int v = value.ToInt32();
    if (name == "MinWidth") c.minWidth = v;
    else if (name == "MaxWidth") c.maxWidth = v;
    else if (name == "MinHeight") c.minHeight = v;
    else c.maxHeight = v;
    control_->SetConstraints(c);
  }
  if (!(stateFlags_ & (kControlCreating | kControlNotRealized))) SetStateFlag(kControlConstraintsPending, false);
}

void TUIControl::ApplyConstraints() {
  if (control_) {
    widgets::EventSlot<widgets::Widget&>::Mute mute(control_->OnConstraintsChange);
    // New constraints can move the widget while bounds set during a layout still wait to be
    // applied: written back, its old bounds would replace them.
    const bool boundsPending = stateFlags_ & (kControlPositionPending | kControlSizePending);
    std::optional<widgets::EventSlot<widgets::Widget&>::Mute> muteResize, muteMove;
    if (boundsPending) {
      muteResize.emplace(control_->OnResize);
      muteMove.emplace(control_->OnMove);
    }
    control_->SetConstraints({GetMinWidth(), GetMaxWidth(), GetMinHeight(), GetMaxHeight()});
  }
  SetStateFlag(kControlConstraintsPending, false);
}

void TUIControl::ApplyBounds() {
  if (!control_) return;
  widgets::EventSlot<widgets::Widget&>::Mute mute(control_->OnResize), muteMove(control_->OnMove);
  const bool position = stateFlags_ & kControlPositionPending, size = stateFlags_ & kControlSizePending;
  const int left = position ? GetLeft() : control_->Left(), top = position ? GetTop() : control_->Top();
  const int width = size ? GetWidth() : control_->Width(), height = size ? GetHeight() : control_->Height();
  control_->SetBounds(left, top, width, height);
  SetStateFlag(kControlPositionPending, false);
  if (size) {
    WriteClientSize(true);
    WriteClientSize(false);
    SetStateFlag(kControlSizePending, false);
  }
}

void TUIControl::BeginLayout() {
  if (control_ && control_->Visible()) SetAlignmentEnabled(false);
  SetStateFlag(kControlLayoutSuspended, true);
  notifyOwner_ = false;
}

void TUIControl::EndLayout() {
  if (stateFlags_ & kControlConstraintsPending) ApplyConstraints();
  if (stateFlags_ & (kControlPositionPending | kControlSizePending)) ApplyBounds();
  const bool wasSuspended = stateFlags_ & kControlLayoutSuspended;
  SetStateFlag(kControlLayoutSuspended, false);
  if (wasSuspended && control_ && control_->Visible()) SetAlignmentEnabled(true);
}

void TUIControl::BeginLayoutUpdate() {
  SetAlignmentEnabled(false);
  SetStateFlag(kControlLayoutSuspended, true);
}

void TUIControl::EndLayoutUpdate() {
  SetAlignmentEnabled(true);
  SetStateFlag(kControlLayoutSuspended, false);
  if (stateFlags_ & kControlConstraintsPending) ApplyConstraints();
  if (stateFlags_ & (kControlPositionPending | kControlSizePending)) ApplyBounds();
}

void TUIControl::SuspendResizeTracking() {
  SetStateFlag(kControlLayoutSuspended, true);
  control_->OnResize.Clear();
  control_->OnMove.Clear();
}

void TUIControl::StoreBoundsToParams() {
  widgets::Widget& w = *control_;
  StoreParam("Left", Value::Int32(w.Left()));
  StoreParam("Top", Value::Int32(w.Top()));
  StoreParam("Width", Value::Int32(w.Width()));
  StoreParam("Height", Value::Int32(w.Height()));
  StoreParam("ClientWidth", Value::Int32(w.ClientWidth()));
  StoreParam("ClientHeight", Value::Int32(w.ClientHeight()));
  HookResize();
  SetStateFlag(kControlLayoutSuspended, false);
}

void TUIControl::ControlResized(widgets::Widget& sender) {
  SetParam("Left", Value::Int32(sender.Left()));
  SetParam("Top", Value::Int32(sender.Top()));
  SetParam("Width", Value::Int32(sender.Width()));
  SetParam("Height", Value::Int32(sender.Height()));
  SetParam("ClientWidth", Value::Int32(sender.ClientWidth()));
  SetParam("ClientHeight", Value::Int32(sender.ClientHeight()));
}

// -------------------------------------------------------------------------------- DPI

void TUIControl::ScaleParam(std::string_view name, int numerator, int denominator) {
  if (numerator == denominator) return;
  if (GetParamFlags(name) & kParamIntersession) return;
  int value = GetInt(name);
  if (value == 0) return;
  ScaleIntValue(value, numerator, denominator);
  StoreParam(name, Value::Int32(value));
}

void TUIControl::ScaleConstraints(int numerator, int denominator) {
  if (!control_) return;
  widgets::EventSlot<widgets::Widget&>::Mute mute(control_->OnConstraintsChange);
  widgets::SizeConstraints c = control_->Constraints();
  int* fields[] = {&c.minWidth, &c.maxWidth, &c.minHeight, &c.maxHeight};
  const char* names[] = {"MinWidth", "MaxWidth", "MinHeight", "MaxHeight"};
  for (int i = 0; i < 4; ++i) {
    const bool fromWidget = *fields[i] != 0;
    int v = fromWidget ? *fields[i] : GetInt(names[i]);
    if (v > 0) ScaleIntValue(v, numerator, denominator);
    if (fromWidget) *fields[i] = v;
    StoreParam(names[i], Value::Int32(v));
  }
  control_->SetConstraints(c, false);
}

void TUIControl::ScaleControl(int numerator, int denominator) {
  if (HasParam("FontSize")) {
    int size = ParamInt(this, "FontSize", 0);
    ScaleIntValue(size, numerator, denominator);
    SetParam("FontSize", Value::Int32(size));
  }
  for (const char* name : {"Left", "Top", "Width", "Height"}) {
    int value = GetInt(name);
    ScaleIntValue(value, numerator, denominator);
    SetParam(name, Value::Int32(value));
  }
}

void TUIControl::ScaleForDpi(int newPpi, int oldPpi) {
  ScaleConstraints(newPpi, oldPpi);
  if (popupMenu_) BuildControlPopupMenu(newPpi);
}

void TUIControl::BuildControlPopupMenu(int ppi) {
  FreeControlPopupMenu();
  popupOwner_ = MakeComponent<TComponent>(nullptr);
  const std::string name = GetName();
  popupOwner_->SetName(std::wstring(name.begin(), name.end()));
  builtPopupMenu_ = popupMenu_->BuildPopupMenu(*popupOwner_, ppi);
  builtPopupMenu_->SetAutoPopup(true);
  builtPopupMenu_->SetOnPopup([this](TComponent& sender) { PopupMenuShown(sender); });
  if (control_) control_->SetPopupMenu(builtPopupMenu_);
}

void TUIControl::FreeControlPopupMenu() noexcept {
  if (control_) control_->SetPopupMenu(nullptr);
  builtPopupMenu_ = nullptr;
  popupOwner_.reset();
}

}  // namespace cadrelle
