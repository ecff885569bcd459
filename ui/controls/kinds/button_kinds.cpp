#include "ui/controls/kinds/button_kinds.h"

#include "foundation/objectmodel/object_names.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle {

using kinds::PropertyOrDefault;
using kinds::TextAlignFromText;

// ---------------------------------------------------------------------------- button base

void TUIButtonControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "button";
  AddParam("AutoSize", Value::Bool(true), kParamPersistable);
  AddParam("Alignment", Value::Wide(L"taRightJustify"), kParamPersistable);
  AddParam("Checked", Value::Bool(false), kParamPersistable);
}

bool TUIButtonControl::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                         IBOMObject* sender) {
  if (name == "Alignment" && ExistingControl()) kinds::CheckProperty(name, newValue, TextAlignFromText);
  return TUIControl::VerifyParamChange(name, oldValue, newValue, sender);
}

void TUIButtonControl::SetupControl() {
  TUIControl::SetupControl();
  for (const char* name : {"Alignment", "Caption", "Hint", "Checked"}) PushParam(name);
}

void TUIButtonControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  widgets::CheckButton* button = Button();
  if (name == "Checked" && button) {
    widgets::CheckButton::ClicksDisabled quiet(*button);
    button->SetChecked(kinds::BoolOf(newValue));
  }
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (!button) return;
  if (name == "Alignment") button->SetAlignment(PropertyOrDefault(this, name, L"taRightJustify", TextAlignFromText));
  else if (name == "Caption") MeasureCaption();
}

void TUIButtonControl::MeasureCaption() {
  widgets::CheckButton& button = *Button();
  const SIZE text = widgets::MeasureWidgetText(button, GetCaption(), DT_SINGLELINE);
  // Room for the box and the gap before the text.
  const int extra = kinds::ScaledByUIFont(this, 25);
  SetMinWidth(text.cx + extra);
  if (ParamBool(this, "AutoSize", true)) {
    SetWidth(text.cx + extra);
    SetMaxWidth(text.cx + extra);
  }
  SetHeight(text.cy + 4);
  SetMinHeight(button.Height());
  SetMaxHeight(button.Height());
}

// Re-measured after the scaled bounds are stored (see the label's).
void TUIButtonControl::StoreBoundsToParams() {
  TUIControl::StoreBoundsToParams();
  PushParam("Caption");
}

// ------------------------------------------------------------------------------ check box

void TUICheckBoxControl::Initialize() {
  TUIButtonControl::Initialize();
  typeName_ = "checkbox";
  AddParam("AcceptUndefined", Value::Bool(true), 0);
}

std::unique_ptr<widgets::Widget> TUICheckBoxControl::CreateControl() {
  return std::make_unique<widgets::CheckButton>(false);
}

void TUICheckBoxControl::SetupControl() {
  TUIButtonControl::SetupControl();
  Button()->SetAllowGrayed(MultiSource());
  Button()->OnClick.Set([this](widgets::Widget&) { Clicked(); });
}

void TUICheckBoxControl::MultiSourceChanged() {
  if (widgets::CheckButton* button = Button()) button->SetAllowGrayed(MultiSource());
}

void TUICheckBoxControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIButtonControl::ParamChanged(name, oldValue, newValue);
  widgets::CheckButton* button = Button();
  if (name == "Checked" && button && MultiSource() && newValue.IsEmpty()) {
    widgets::CheckButton::ClicksDisabled quiet(*button);
    button->SetAllowGrayed(true);
    button->SetState(widgets::CheckState::Grayed);
  }
}

void TUICheckBoxControl::Clicked() {
  widgets::CheckButton& button = *Button();
  if (MultiSource() && button.AllowGrayed()) {
    // A click on an undefined box checks it.
    widgets::CheckButton::ClicksDisabled quiet(button);
    button.SetAllowGrayed(false);
    button.SetState(widgets::CheckState::Checked);
  }
  kinds::WriteBack(this, "Checked", Value::Bool(button.Checked()));
}

// --------------------------------------------------------------------------- radio button

void TUIRadioButtonControl::Initialize() {
  TUIButtonControl::Initialize();
  typeName_ = "radiobutton";
  AddParam("AcceptUndefined", Value::Bool(true), 0);
}

std::unique_ptr<widgets::Widget> TUIRadioButtonControl::CreateControl() {
  return std::make_unique<widgets::CheckButton>(true);
}

void TUIRadioButtonControl::SetupControl() {
  TUIButtonControl::SetupControl();
  Button()->OnClick.Set([this](widgets::Widget&) { kinds::WriteBack(this, "Checked", Value::Bool(Button()->Checked())); });
}

void TUIRadioButtonControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIButtonControl::ParamChanged(name, oldValue, newValue);
  if (name != "Checked" || !Button() || newValue.IsEmpty() || !kinds::BoolOf(newValue)) return;
  // The focus follows the checked button of a group.
  RefPtr<IUIControlOwner> owner = OwnerControl();
  RefPtr<IBOMCollection> content = owner && !owner->IsContentEmpty() ? owner->GetContent() : nullptr;
  for (int i = 0; content && i < content->Count(); ++i) {
    RefPtr<IUIControl> sibling = content->GetItemI(i).Query<IUIControl>();
    if (!sibling || sibling.get() == static_cast<IUIControl*>(this)) continue;
    if (!SameNameNoCase(sibling->GetTypeName(), "radiobutton")) continue;
    if (sibling->IsFocused()) {
      Button()->SetFocus();
      break;
    }
  }
}

}  // namespace cadrelle
