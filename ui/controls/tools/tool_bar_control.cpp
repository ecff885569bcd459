#include "ui/controls/tools/tool_bar_control.h"

#include <climits>

#include "support/objects/class_registry.h"
#include "support/os/theme_bindings.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/controls/tools/popup_menu_definition.h"
#include "ui/controls/tools/tool_item.h"
#include "ui/controls/tools/tool_item_command.h"
#include "ui/controls/tools/tool_item_dynamic.h"
#include "ui/controls/tools/tool_item_group.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/tool_bar.h"

namespace cadrelle {

namespace tool_bar_control {

bool IsToolBarProperty(std::string_view name) {
  return name == "EdgeBorders" || name == "EdgeInner" || name == "EdgeOuter";
}

}  // namespace tool_bar_control

void TUIToolBar::Initialize() {
  TUIControl::Initialize();
  typeName_ = "toolbar";
  contentItemType_ = "toolitem";
  contentItemTag_ = "toolitem";
  AddParam("AutoSize", Value::Bool(false), kParamPersistable);
  AddParam("ButtonWidth", Value::Int32(21), kParamPersistable);
  AddParam("ButtonHeight", Value::Int32(21), kParamPersistable);
  AddParam("EdgeBorders", Value::Wide(L"[]"), kParamPersistable);
  AddParam("EdgeInner", Value::Wide(L"esNone"), kParamPersistable);
  AddParam("EdgeOuter", Value::Wide(L"esNone"), kParamPersistable);
  AddParam("Flat", Value::Bool(false), kParamPersistable);
  AddParam("List", Value::Bool(false), kParamPersistable);
  AddParam("Transparent", Value::Bool(true), kParamPersistable);
  AddParam("ShowCaptions", Value::Bool(false), kParamPersistable);
  AddParam("Wrapable", Value::Bool(false), kParamPersistable);
  AddParam("ImageWidth", Value::Int32(16), kParamPersistable);
  AddParam("ImageHeight", Value::Int32(16), kParamPersistable);
  AddParam("SubIconName", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("HasDisabledImages", Value::Bool(true), kParamPersistable);
  AddParam("Hidden", Value::Bool(false), kParamPersistable);
  recreating_ = false;
}

widgets::ToolBar* TUIToolBar::Bar() const noexcept { return dynamic_cast<widgets::ToolBar*>(ExistingControl()); }

std::unique_ptr<widgets::Widget> TUIToolBar::CreateControl() { return std::make_unique<widgets::ToolBar>(); }

bool TUIToolBar::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                   IBOMObject* sender) {
  if (Bar() && tool_bar_control::IsToolBarProperty(name)) {
    if (name == "EdgeBorders") kinds::CheckProperty(name, newValue, widgets::EdgeBordersFromText);
    else kinds::CheckProperty(name, newValue, widgets::EdgeStyleFromText);
  }
  return TUIControl::VerifyParamChange(name, oldValue, newValue, sender);
}

void TUIToolBar::SetupControl() {
  const int ppi = GetElementPixelsPerInch(this);
  if (!kinds::UnscaledUI(this)) {
    ScaleParam("ButtonWidth", ppi * UIFontSize(), 768);
    ScaleParam("ButtonHeight", ppi * UIFontSize(), 768);
  }
  TUIControl::SetupControl();
  widgets::ToolBar& bar = *Bar();
  bar.BeginUpdate();
  try {
    bar.SetAutoSize(false);
    bar.FreeImageLists();
    const int size = ::MulDiv(16, ppi, 96);
    bar.MakeImages(size, size);
    if (ParamBool(this, "HasDisabledImages", true)) bar.MakeDisabledImages(size, size);
    for (const char* name : {"ButtonWidth", "ButtonHeight", "EdgeBorders", "EdgeInner", "EdgeOuter", "Flat", "List",
                             "Transparent", "ShowCaptions", "Wrapable", "ImageWidth", "ImageHeight", "SubIconName"})
      PushParam(name);
    // From the last item to the first, each new button before the others: the bar shows
    // them in the content's order.
    const std::vector<RefPtr<IUIToolItem>> items = ContentToolItems(this);
    for (auto item = items.rbegin(); item != items.rend(); ++item) (*item)->CreateToolButton(bar);
  } catch (...) {
    bar.EndUpdate();
    throw;
  }
  bar.EndUpdate();
  PushParam("AutoSize");
}

void TUIToolBar::CreateControlHandle() {
  TUIControl::CreateControlHandle();
  widgets::ToolBar* bar = Bar();
  if (!bar || !bar->AutoSize()) return;
  bar->SetAutoSize(false);
  for (widgets::ToolButton* button : bar->Buttons()) button->SetAutoSize(false);
  TCustomImageList* images = bar->Images();
  if (images && (images->Width() > 0 || images->Height() > 0)) {
    int margin = 4;
    if (!kinds::UnscaledUI(this)) margin = kinds::ScaledByUIFont(this, margin);
    bar->SetButtonSize(images->Width() > 0 ? images->Width() + margin : ParamInt(this, "ButtonWidth", 21),
                       images->Height() > 0 ? images->Height() + margin : ParamInt(this, "ButtonHeight", 21));
  }
  bar->SetAutoSize(true);
  bar->SetAutoSize(ParamBool(this, "AutoSize", false));
  if (bar->ShowCaptions() || bar->List()) {
    if (images && images->Count() == 0)
      for (widgets::ToolButton* button : bar->Buttons()) button->SetAutoSize(true);
    bar->SetAutoSize(false);
    bar->SetAutoSize(ParamBool(this, "AutoSize", false));
  }
  SetMinWidth(bar->Width());
  PinHeight();
}

void TUIToolBar::PinHeight() {
  const int height = Bar()->Height();
  SetMinHeight(height);
  SetMaxHeight(height);
}

void TUIToolBar::UnpinHeight() {
  SetMinHeight(0);
  SetMaxHeight(INT_MAX);
}

void TUIToolBar::ApplyEdges() {
  widgets::ToolBar& bar = *Bar();
  bar.SetEdges(kinds::PropertyOrDefault(this, "EdgeBorders", L"[]", widgets::EdgeBordersFromText),
               kinds::PropertyOrDefault(this, "EdgeInner", L"esNone", widgets::EdgeStyleFromText),
               kinds::PropertyOrDefault(this, "EdgeOuter", L"esNone", widgets::EdgeStyleFromText));
}

void TUIToolBar::ApplyShowCaptions() {
  widgets::ToolBar& bar = *Bar();
  const bool autoSize = bar.AutoSize();
  if (autoSize) {
    SetMinWidth(0);
    UnpinHeight();
  }
  // A list shows its captions beside the images whatever ShowCaptions says.
  bar.SetShowCaptions(ParamBool(this, "List", false) || ParamBool(this, "ShowCaptions", false));
  if (autoSize) {
    SetMinWidth(bar.Width());
    bar.SetButtonSize(0, 0);
    PinHeight();
  }
}

void TUIToolBar::ApplyImageSize() {
  widgets::ToolBar& bar = *Bar();
  const int ppi = GetElementPixelsPerInch(this);
  const bool autoSize = bar.AutoSize();
  if (autoSize) UnpinHeight();
  bar.SetImageSize(::MulDiv(ParamInt(this, "ImageWidth", 16), ppi, 96),
                   ::MulDiv(ParamInt(this, "ImageHeight", 16), ppi, 96));
  if (autoSize) {
    bar.SetButtonSize(0, 0);
    PinHeight();
  }
}

void TUIToolBar::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  widgets::ToolBar* bar = Bar();
  if (!bar) return;
  if (name == "AutoSize") {
    bar->SetAutoSize(kinds::BoolOf(newValue));
  } else if (name == "ButtonWidth" || name == "ButtonHeight") {
    bar->SetButtonSize(ParamInt(this, "ButtonWidth", 21), ParamInt(this, "ButtonHeight", 21));
  } else if (name == "List") {
    bar->SetList(kinds::BoolOf(newValue));
    ApplyShowCaptions();
  } else if (name == "Transparent") {
    bar->SetTransparent(kinds::BoolOf(newValue));
  } else if (name == "Wrapable") {
    bar->SetWrapable(kinds::BoolOf(newValue));
  } else if (tool_bar_control::IsToolBarProperty(name)) {
    ApplyEdges();
  } else if (name == "Flat") {
    const bool flat = kinds::BoolOf(newValue);
    bar->SetFlat(flat);
    // A bar that is not flat is drawn the classic way, also in a window made later.
    bar->SetThemeOff(!flat && ThemesAvailable() && ThemeApi().IsThemeActive && ThemeApi().IsThemeActive());
  } else if (name == "ShowCaptions") {
    ApplyShowCaptions();
  } else if (name == "ImageWidth" || name == "ImageHeight") {
    ApplyImageSize();
  } else if (name == "SubIconName") {
    for (const RefPtr<IUIToolItem>& item : ContentToolItems(this))
      if (RefPtr<IBOMObject> node = item.Query<IBOMObject>()) node->SetParam("SubIconName", newValue);
  }
}

void TUIToolBar::ShowControl() {
  // A hidden bar is made with its buttons but never shown.
  if (!ParamBool(this, "Hidden", false)) TUIControl::ShowControl();
}

void TUIToolBar::DestroyControl() {
  if (widgets::ToolBar* bar = Bar()) bar->FreeImageLists();
  TUIControl::DestroyControl();
}

void TUIToolBar::ScaleControl(int numerator, int denominator) {
  if (!ParamBool(this, "AutoSize", false)) {
    TUIControl::ScaleControl(numerator, denominator);
    return;
  }
  // An auto-sized bar takes its size from the program's font instead.
  SetParam("FontName", Value::Wide(widgets::DefaultFontDescription().name));
  SetParam("FontSize", Value::Int32(UIFontSize()));
}

void TUIToolBar::SuspendResizeTracking() {
  TUIControl::SuspendResizeTracking();
  widgets::ToolBar& bar = *Bar();
  recreating_ = bar.HandleAllocated();
  if (recreating_) bar.DestroyHandle();
  bar.BeginUpdate();
}

void TUIToolBar::ScaleForDpi(int newPpi, int oldPpi) {
  TUIControl::ScaleForDpi(newPpi, oldPpi);
  widgets::ToolBar& bar = *Bar();
  const SIZE button = bar.RequestedButtonSize();
  bar.SetButtonSize(::MulDiv(button.cx, newPpi, oldPpi), ::MulDiv(button.cy, newPpi, oldPpi));
  if (TCustomImageList* images = bar.Images())
    bar.SetImageSize(::MulDiv(images->Width(), newPpi, oldPpi), ::MulDiv(images->Height(), newPpi, oldPpi));
  // Every item loads its icons again, at the new size.
  const Value subIcon = GetParamDef("SubIconName", Value::Wide(std::wstring()));
  SetParam("SubIconName", Value::Wide(L"-undefined-"));
  SetParam("SubIconName", subIcon);
}

void TUIToolBar::StoreBoundsToParams() {
  widgets::ToolBar& bar = *Bar();
  bar.EndUpdate();
  if (recreating_) {
    recreating_ = false;
    bar.Handle();
    if (GetVisible() && !ParamBool(this, "Hidden", false))
      ::ShowWindow(bar.HandleIfExists(), SW_SHOWNOACTIVATE);
  }
  const SIZE button = bar.ButtonSize();
  StoreParam("ButtonWidth", Value::Int32(button.cx));
  StoreParam("ButtonHeight", Value::Int32(button.cy));
  TUIControl::StoreBoundsToParams();
}

void RegisterToolBarClasses() {
  auto add = [](const char* name, auto classRef) {
    if (!FindObjectClass(name)) RegisterObjectClass(classRef, name);
  };
  add("toolbar", ClassRef<TUIToolBar>);
  add("popupmenu", ClassRef<TUIPopupMenu>);
  add("toolitems", ClassRef<TUIToolItems>);
  add("toolitemcommand", ClassRef<TUIToolItemCommand>);
  add("toolitemseparator", ClassRef<TUIToolItemSeparator>);
  add("toolitemdivider", ClassRef<TUIToolItemDivider>);
  add("toolitemgroup", ClassRef<TUIToolItemGroup>);
  add("toolitemdropdown", ClassRef<TUIToolItemDropDown>);
  add("toolitemdynamicdropdown", ClassRef<TUIToolItemDynamicDropDown>);
}

}  // namespace cadrelle
