#include "ui/controls/navigation/splitter_control.h"

#include "support/objects/class_registry.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/unlimited_splitter.h"

namespace cadrelle {

void TUIUnlimitedSplitterControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "unlimited_splitter";
  AddParam("Beveled", Value::Bool(false), kParamPersistable);
  AddParam("ResizeStyle", Value::Wide(L"rsUpdate"), kParamPersistable);
  AddParam("Flat", Value::Bool(true), kParamPersistable);
}

std::unique_ptr<widgets::Widget> TUIUnlimitedSplitterControl::CreateControl() {
  return std::make_unique<widgets::UnlimitedSplitter>();
}

void TUIUnlimitedSplitterControl::SetupControl() {
  TUIControl::SetupControl();
  auto& splitter = dynamic_cast<widgets::UnlimitedSplitter&>(*ExistingControl());
  splitter.SetAutoSnap(false);
  splitter.OnMoved.Set([this](widgets::UnlimitedSplitter&) { Moved(); });
  for (const char* name : {"Beveled", "ResizeStyle", "Flat"}) PushParam(name);
}

void TUIUnlimitedSplitterControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  auto* splitter = dynamic_cast<widgets::UnlimitedSplitter*>(ExistingControl());
  if (!splitter) return;
  if (name == "Beveled") {
    splitter->SetBeveled(ParamBool(this, "Beveled", false));
  } else if (name == "Flat") {
    splitter->SetFlat(ParamBool(this, "Flat", true));
  } else if (name == "ResizeStyle") {
    // Another text leaves the style as it is.
    using Style = widgets::UnlimitedSplitter::ResizeStyle;
    const std::string text = ParamText(this, "ResizeStyle", "");
    const std::pair<const char*, Style> styles[] = {
        {"rsNone", Style::None}, {"rsLine", Style::Line}, {"rsUpdate", Style::Update}, {"rsPattern", Style::Pattern}};
    for (const auto& [styleName, style] : styles)
      if (text == styleName) splitter->SetResizeStyle(style);
  }
}

// The panel after the splitter moved with it: it writes its bounds back as after a resize.
void TUIUnlimitedSplitterControl::Moved() {
  RefPtr<IBOMObjectOwner> owner = GetOwner();
  RefPtr<IBOMObject> holder = owner ? owner.Query<IBOMObject>() : nullptr;
  if (!holder || holder->IsContentEmpty()) return;
  RefPtr<IBOMCollection> content = holder->GetContent();
  const int at = content->IndexOf(GetName());
  if (at < 0 || at + 1 >= content->Count()) return;
  RefPtr<IUIControl> next = content->GetItemI(at + 1).Query<IUIControl>();
  if (widgets::Widget* widget = next && next->HasControl() ? next->GetControl() : nullptr) widget->OnResize(*widget);
}

void RegisterUnlimitedSplitterControl() {
  if (!FindObjectClass("unlimited_splitter"))
    RegisterObjectClass(ClassRef<TUIUnlimitedSplitterControl>, "unlimited_splitter");
}

}  // namespace cadrelle
