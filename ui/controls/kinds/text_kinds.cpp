#include "ui/controls/kinds/text_kinds.h"

#include "foundation/objectmodel/object_names.h"
#include "ui/controls/kinds/kind_support.h"

namespace cadrelle {

namespace text_kinds {

widgets::ScrollBars ScrollBarsFromText(std::string_view property, std::wstring_view text) {
  return static_cast<widgets::ScrollBars>(
      widgets::ChoiceFromText(property, text, {L"ssNone", L"ssHorizontal", L"ssVertical", L"ssBoth"}));
}

}  // namespace text_kinds

using namespace text_kinds;

// ----------------------------------------------------------------------------------- memo

void TUIMemoControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "memo";
  AddParam("Lines", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("WordWrap", Value::Bool(false), kParamPersistable);
  AddParam("ScrollBars", Value::Wide(L"ssNone"), kParamPersistable);
  AddParam("AcceptUndefined", Value::Bool(true), 0);
  writingBack_ = false;
}

std::unique_ptr<widgets::Widget> TUIMemoControl::CreateControl() { return std::make_unique<widgets::EditBox>(true); }

bool TUIMemoControl::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                       IBOMObject* sender) {
  if (name == "ScrollBars" && ExistingControl()) kinds::CheckProperty(name, newValue, ScrollBarsFromText);
  return TUIControl::VerifyParamChange(name, oldValue, newValue, sender);
}

void TUIMemoControl::SetupControl() {
  TUIControl::SetupControl();
  for (const char* name : {"Lines", "WordWrap", "ScrollBars"}) PushParam(name);
  Memo()->OnChange.Set([this](widgets::EditBox&) { Changed(); });
}

void TUIMemoControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  widgets::EditBox* memo = Memo();
  if (!memo) return;
  if (name == "Lines") {
    if (writingBack_) return;
    // A wide build's EDIT windows are Unicode already: "Unicode" changes nothing here.
    widgets::EventSlot<widgets::EditBox&>::Mute mute(memo->OnChange);
    memo->SetText(newValue.IsEmpty() ? std::wstring() : newValue.ToWide());
    const int end = static_cast<int>(memo->Text().size());
    memo->SetSelection(end, 0);
  } else if (name == "WordWrap") {
    memo->SetWordWrap(kinds::BoolOf(newValue));
  } else if (name == "ScrollBars") {
    memo->SetScrollBars(kinds::PropertyOrDefault(this, name, L"ssNone", ScrollBarsFromText));
  }
}

void TUIMemoControl::Changed() {
  widgets::EditBox& memo = *Memo();
  if (!memo.Modified()) return;
  writingBack_ = true;
  try {
    kinds::WriteBack(this, "Lines", Value::Wide(memo.Text()));
  } catch (...) {
    writingBack_ = false;
    throw;
  }
  writingBack_ = false;
}

void TUIMemoControl::ResetDisplayedValue() {
  if (widgets::EditBox* memo = Memo()) {
    widgets::EventSlot<widgets::EditBox&>::Mute mute(memo->OnChange);
    memo->SetText(std::wstring());
  }
}

void TUIMemoControl::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  TUIControl::ExecuteCommand(command, sender);
  if (!command || !SameNameNoCase(command->GetTypeName(), "uiaddtextcommand")) return;
  if (widgets::EditBox* memo = Memo()) {
    const Value value = command->GetParamDef("Value", Value::Wide(std::wstring()));
    memo->ReplaceSelection(value.IsEmpty() ? std::wstring() : value.ToWide());
  }
  command->SetHandled(-1);
}

// ------------------------------------------------------------------------------ rich edit

void TUIRichEditControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "richedit";
  AddParam("AcceptUndefined", Value::Bool(true), 0);
}

std::unique_ptr<widgets::Widget> TUIRichEditControl::CreateControl() {
  return std::make_unique<widgets::RichEditBox>();
}

void TUIRichEditControl::SetupControl() {
  TUIControl::SetupControl();
  Rich()->SetDoubleBuffered(false);
  if (ParamBool(this, "AutoSize", false)) HookResizeRequest();
  PushParam("Caption");
}

void TUIRichEditControl::HookResizeRequest() {
  Rich()->OnResizeRequest.Set([this](widgets::RichEditBox&, const RECT& wanted) { ResizeRequested(wanted); });
}

void TUIRichEditControl::ResizeRequested(const RECT& wanted) {
  const int height = wanted.bottom - wanted.top;
  SetMinHeight(height);
  SetMaxHeight(height);
  SetHeight(height);
}

void TUIRichEditControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  if (name == "Caption" && Rich()) {
    TUIElement::ParamChanged(name, oldValue, newValue);  // the text goes as rich text, not as a caption
    Rich()->SetText(newValue.IsEmpty() ? std::wstring() : newValue.ToWide());
    if (ParamBool(this, "AutoSize", false) && Rich()->HandleAllocated()) Rich()->RequestResize();
    return;
  }
  TUIControl::ParamChanged(name, oldValue, newValue);
  widgets::RichEditBox* rich = Rich();
  if (!rich) return;
  if (name == "ParentEnabled") {
    rich->SetTextColor(kinds::BoolOf(newValue) ? clBtnText : clGrayText);
  } else if (name == "Width" && ParamBool(this, "AutoSize", false) && rich->HandleAllocated()) {
    rich->RequestResize();  // the base set the width with resize tracking muted
  }
}

void TUIRichEditControl::ApplyBounds() {
  const bool widthChanged = Rich() && GetWidth() != Rich()->Width();
  TUIControl::ApplyBounds();
  if (widthChanged && ParamBool(this, "AutoSize", false)) Rich()->RequestResize();
}

void TUIRichEditControl::ResetDisplayedValue() {
  if (Rich()) Rich()->SetText(std::wstring());
}

}  // namespace cadrelle
