#include "ui/controls/kinds/value_kinds.h"

#include <algorithm>

#include "foundation/languages/multi_languages.h"
#include "support/text/brace_lists.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle {

using kinds::PropertyOrDefault;

namespace value_kinds {

bool HorizontalFromText(std::string_view property, std::wstring_view text) {
  return widgets::ChoiceFromText(property, text, {L"udVertical", L"udHorizontal"}) == 1;
}

bool DropDownListFromText(std::string_view property, std::wstring_view text) {
  // The owner-drawn and simple styles of the documents show as a list.
  return widgets::ChoiceFromText(property, text,
                                 {L"csDropDown", L"csSimple", L"csDropDownList", L"csOwnerDrawFixed",
                                  L"csOwnerDrawVariable"}) != 0;
}

unsigned InvalidKeysFromText(std::string_view property, std::wstring_view text) {
  return widgets::ChoiceSetFromText(property, text,
                                    {L"hcNone", L"hcShift", L"hcCtrl", L"hcAlt", L"hcShiftCtrl", L"hcShiftAlt",
                                     L"hcCtrlAlt", L"hcShiftCtrlAlt"});
}

unsigned ModifiersFromText(std::string_view property, std::wstring_view text) {
  return widgets::ChoiceSetFromText(property, text, {L"hkShift", L"hkCtrl", L"hkAlt", L"hkExt"});
}

wchar_t CharParam(IBOMObject* control, std::string_view name, wchar_t defaultChar) {
  const std::wstring text = ParamWide(control, name, std::wstring(1, defaultChar));
  return text.empty() ? defaultChar : text.front();
}

}  // namespace value_kinds

using namespace value_kinds;

// --------------------------------------------------------------------------- size pinning

bool TUISizePinningControl::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                              IBOMObject* sender) {
  if (!TUIControl::VerifyParamChange(name, oldValue, newValue, sender)) return false;
  if ((name == "Width" || name == "Height") && PinsSize() && !newValue.IsEmpty()) {
    if (name == "Width") {
      StoreParam("MinWidth", newValue);
      if (PinsMaxWidth()) StoreParam("MaxWidth", newValue);
    } else {
      StoreParam("MinHeight", newValue);
      StoreParam("MaxHeight", newValue);
    }
    SetStateFlag(kControlConstraintsPending, true);
  }
  return true;
}

// ------------------------------------------------------------------------------ track bar

void TUITrackBarControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "trackbar";
  AddParam("Min", Value::Int32(0), kParamPersistable);
  AddParam("Max", Value::Int32(100), kParamPersistable);
  AddParam("Position", Value::Int32(100), kParamPersistable);
  AddParam("Frequency", Value::Int32(1), kParamPersistable);
  AddParam("AcceptUndefined", Value::Bool(true), 0);
}

std::unique_ptr<widgets::Widget> TUITrackBarControl::CreateControl() { return std::make_unique<widgets::TrackBar>(); }

void TUITrackBarControl::SetupControl() {
  auto& bar = dynamic_cast<widgets::TrackBar&>(*ExistingControl());
  if (!kinds::UnscaledUI(this)) bar.SetThumbLength(kinds::ScaledByUIFont(this, bar.ThumbLength()));
  TUIControl::SetupControl();
  for (const char* name : {"Min", "Max", "Position", "Frequency"}) PushParam(name);
  bar.OnChange.Set([this](widgets::TrackBar& sender) { kinds::WriteBack(this, "Position", Value::Int32(sender.Position())); });
}

void TUITrackBarControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  auto* bar = dynamic_cast<widgets::TrackBar*>(ExistingControl());
  if (!bar || newValue.IsEmpty()) return;
  if (name == "Position") bar->SetPosition(kinds::IntOf(newValue));
  else if (name == "Min") bar->SetRange(kinds::IntOf(newValue), bar->Max());
  else if (name == "Max") bar->SetRange(bar->Min(), kinds::IntOf(newValue));
  else if (name == "Frequency") bar->SetFrequency(kinds::IntOf(newValue));
}

void TUITrackBarControl::ScaleForDpi(int newPpi, int oldPpi) {
  TUIControl::ScaleForDpi(newPpi, oldPpi);
  if (auto* bar = dynamic_cast<widgets::TrackBar*>(ExistingControl()))
    bar->SetThumbLength(::MulDiv(bar->ThumbLength(), newPpi, oldPpi));
}

// -------------------------------------------------------------------------------- up-down

void TUIUpDownControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "updown";
  AddParam("Min", Value::Int32(0), kParamPersistable);
  AddParam("Max", Value::Int32(2147483647), kParamPersistable);
  AddParam("Position", Value::Int32(0), kParamPersistable);
  AddParam("Orientation", Value::Wide(L"udVertical"), kParamPersistable);
  AddParam("Wrap", Value::Bool(false), kParamPersistable);
  AddParam("Increment", Value::Int32(1), kParamPersistable);
  AddParam("ControlName", Value::Wide(L"-undefined-"), kParamPersistable);
  AddParam("AcceptUndefined", Value::Bool(true), 0);
}

std::unique_ptr<widgets::Widget> TUIUpDownControl::CreateControl() { return std::make_unique<widgets::UpDown>(); }

bool TUIUpDownControl::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                         IBOMObject* sender) {
  if (name == "Orientation" && ExistingControl()) kinds::CheckProperty(name, newValue, HorizontalFromText);
  return TUIControl::VerifyParamChange(name, oldValue, newValue, sender);
}

void TUIUpDownControl::SetupControl() {
  TUIControl::SetupControl();
  for (const char* name : {"Min", "Max", "Position", "Orientation", "Wrap", "Increment"}) PushParam(name);
  dynamic_cast<widgets::UpDown&>(*ExistingControl()).OnClick.Set([this](widgets::UpDown& sender) {
    kinds::WriteBack(this, "Position", Value::Int32(sender.Position()));
  });
}

void TUIUpDownControl::CreateControlHandle() {
  TUIControl::CreateControlHandle();
  PushParam("ControlName");
}

void TUIUpDownControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (name == "Height" && !newValue.IsEmpty()) {
    SetMinHeight(kinds::IntOf(newValue));
    SetMaxHeight(kinds::IntOf(newValue));
  }
  auto* updown = dynamic_cast<widgets::UpDown*>(ExistingControl());
  if (!updown || newValue.IsEmpty()) return;
  if (name == "ControlName") {
    const std::string path = newValue.ToAnsi();
    if (path.empty() || path == kUndefinedName) return;
    RefPtr<IUIControl> target = FindControl(path);
    auto* buddy = target ? dynamic_cast<widgets::WinWidget*>(target->GetControl()) : nullptr;
    if (!buddy) return;
    updown->SetAssociate(buddy);
    if (buddy->Height() != GetHeight()) SetHeight(buddy->Height());
    // As many characters as the largest value has.
    if (auto* edit = dynamic_cast<widgets::EditBox*>(buddy))
      edit->SetMaxLength(static_cast<int>(std::to_string(ParamInt(this, "Max", 2147483647)).size()));
  } else if (name == "Min") {
    updown->SetRange(kinds::IntOf(newValue), updown->Max());
  } else if (name == "Max") {
    updown->SetRange(updown->Min(), kinds::IntOf(newValue));
  } else if (name == "Position") {
    updown->SetPosition(kinds::IntOf(newValue));
  } else if (name == "Wrap") {
    updown->SetWrap(kinds::BoolOf(newValue));
  } else if (name == "Increment") {
    updown->SetIncrement(kinds::IntOf(newValue));
  } else if (name == "Orientation") {
    updown->SetHorizontal(PropertyOrDefault(this, name, L"udVertical", HorizontalFromText));
  }
}

// ------------------------------------------------------------------------------ combo box

void TUIComboBoxControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "combobox";
  AddParam("AutoSize", Value::Bool(true), kParamPersistable);
  AddParam("Style", Value::Wide(L"csDropDownList"), kParamPersistable);
  AddParam("ValuesMapping", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("Position", Value(), kParamPersistable);
  AddParam("Sorted", Value::Bool(false), kParamPersistable);
  AddParam("AcceptUndefined", Value::Bool(true), 0);
  AddParam("DefaultPosition", Value::Wide(L"-undefined-"), kParamPersistable);
}

std::unique_ptr<widgets::Widget> TUIComboBoxControl::CreateControl() { return std::make_unique<widgets::ComboBox>(); }

bool TUIComboBoxControl::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                           IBOMObject* sender) {
  if (name == "Style" && ExistingControl()) kinds::CheckProperty(name, newValue, DropDownListFromText);
  return TUISizePinningControl::VerifyParamChange(name, oldValue, newValue, sender);
}

void TUIComboBoxControl::SetupControl() {
  TUIControl::SetupControl();
  for (const char* name : {"Hint", "Style", "Sorted", "ValuesMapping", "Position"}) PushParam(name);
  Combo()->OnChange.Set([this](widgets::ComboBox&) { Changed(); });
  Combo()->OnExit.Set([this](widgets::ComboBox&) { refusalTip_.Hide(); });
}

void TUIComboBoxControl::DestroyControl() {
  // The tip belongs to the box's window, which goes now.
  refusalTip_.Hide();
  mapping_.clear();
  TUIControl::DestroyControl();
}

void TUIComboBoxControl::ReadMapping() {
  mapping_.clear();
  TTwoArrayOfString rows;
  SplitNameValueList(ParamWide(this, "ValuesMapping", L""), rows, CharParam(this, "ItemsDelimiter", L';'),
                     CharParam(this, "ItemValueDelimiter", L'='));
  for (auto& row : rows) mapping_.emplace_back(std::move(row.name), std::move(row.value));
}

void TUIComboBoxControl::ShowPair(int index) {
  widgets::ComboBox& combo = *Combo();
  widgets::EventSlot<widgets::ComboBox&>::Mute mute(combo.OnChange);
  if (index < 0) {
    combo.SetItemIndex(-1);
    if (!combo.DropDownList()) combo.SetText(std::wstring());
  } else if (combo.DropDownList()) {
    combo.SetItemIndex(combo.IndexOf(mapping_[static_cast<std::size_t>(index)].second));
  } else {
    combo.SetText(mapping_[static_cast<std::size_t>(index)].second);
  }
}

void TUIComboBoxControl::ShowPosition(const Value& position) {
  if (MultiSource() && position.IsEmpty()) {
    ShowPair(-1);
    return;
  }
  const std::wstring wanted = position.IsEmpty() ? std::wstring() : position.ToWide();
  for (std::size_t i = 0; i < mapping_.size(); ++i)
    if (mapping_[i].first == wanted) {
      ShowPair(static_cast<int>(i));
      return;
    }
  const std::wstring fallback = ParamWide(this, "DefaultPosition", L"-undefined-");
  if (fallback != L"-undefined-" && fallback != wanted) {
    SetParam("Position", Value::Wide(fallback));  // shows it in turn
    return;
  }
  ShowPair(-1);
}

void TUIComboBoxControl::ReloadItems() {
  widgets::ComboBox& combo = *Combo();
  {
    widgets::EventSlot<widgets::ComboBox&>::Mute mute(combo.OnChange);
    combo.ClearItems();
  }
  if (mapping_.empty()) return;
  const std::wstring wanted = ParamWide(this, "Position", L"");
  SIZE widest{};
  int selected = -1;
  for (std::size_t i = 0; i < mapping_.size(); ++i) {
    combo.AddItem(mapping_[i].second);
    const SIZE size = widgets::MeasureWidgetText(combo, mapping_[i].second, DT_SINGLELINE | DT_NOPREFIX);
    widest.cx = std::max(widest.cx, size.cx);
    widest.cy = std::max(widest.cy, size.cy);
    if (mapping_[i].first == wanted) selected = static_cast<int>(i);
  }
  if (selected < 0 && HasParam("PositionFromMapping")) {
    selected = 0;
    SetParam("Position", Value::Wide(mapping_.front().first));
  }
  if (selected >= 0) ShowPair(selected);
  if (ParamBool(this, "AutoSize", true)) {
    COMBOBOXINFO info{};
    if (combo.Info(info)) {
      const int itemWidth = info.rcItem.right - info.rcItem.left;
      SetWidth(GetWidth() - itemWidth + widest.cx + info.rcItem.left);
      SetHeight(std::max(info.rcItem.bottom - info.rcItem.top, info.rcButton.bottom - info.rcButton.top) + 2);
    } else {
      SetWidth(widest.cx + 25);
      SetHeight(widest.cy + 2);
    }
  }
  combo.SetDropDownCount(std::min<int>(20, static_cast<int>(mapping_.size())));
}

void TUIComboBoxControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  widgets::ComboBox* combo = Combo();
  if (!combo) return;
  if (name == "Sorted") {
    combo->SetSorted(kinds::BoolOf(newValue));
  } else if (name == "Style") {
    combo->SetDropDownList(PropertyOrDefault(this, name, L"csDropDownList", DropDownListFromText));
  } else if (name == "ValuesMapping") {
    ReadMapping();
    ReloadItems();
  } else if (name == "Position") {
    ShowPosition(newValue);
  }
}

void TUIComboBoxControl::Changed() {
  widgets::ComboBox& combo = *Combo();
  int index = -1;
  if (combo.DropDownList() && !combo.Sorted()) {
    index = combo.ItemIndex();
  } else {
    // A sorted list shows the items in another order than the mapping's: found by text.
    const std::wstring text = combo.Text();
    for (std::size_t i = 0; i < mapping_.size() && index < 0; ++i)
      if (mapping_[i].second == text) index = static_cast<int>(i);
  }
  if (index < 0 || index >= static_cast<int>(mapping_.size())) return;
  const std::wstring written = mapping_[static_cast<std::size_t>(index)].first;
  kinds::WriteBack(this, "Position", Value::Wide(written));
  // A choice the model refused (a caption mode under which the caption does not compile) is
  // said at the box, which shows again what the model kept.
  const RefPtr<IUIDataflow> refused = kinds::RefusingWriter(Writers().get(), "Position", written);
  const std::wstring why = refused ? kinds::RefusalReason(refused.get(), Value::Wide(written)) : std::wstring();
  if (why.empty() || !combo.HandleAllocated()) {
    refusalTip_.Hide();
    return;
  }
  refusalTip_.Show(combo.HandleIfExists(), GetLanguageString(L"ED_ValueRefused_Title", L"Not taken"), why);
  const Value held = kinds::HeldValue(refused.get());
  SetParam("Position", held.IsEmpty() ? Value() : Value::Wide(held.ToWide()));
}

void TUIComboBoxControl::ResetDisplayedValue() {
  if (widgets::ComboBox* combo = Combo()) {
    widgets::EventSlot<widgets::ComboBox&>::Mute mute(combo->OnChange);
    combo->ClearItems();
  }
}

void TUIComboBoxControl::RefreshDisplayedValue() {
  PushParam("ValuesMapping");
  PushParam("Position");
}

// -------------------------------------------------------------------------------- hot key

void TUIHotkeyControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "hotkey";
  AddParam("Shortcut", Value::Int32(0), kParamPersistable);
  AddParam("InvalidKeys", Value::Wide(L"[]"), kParamPersistable);
  AddParam("Modifiers", Value::Wide(L"[]"), kParamPersistable);
  AddParam("AutoSize", Value::Bool(false), kParamPersistable);
  AddParam("AcceptUndefined", Value::Bool(true), 0);
}

std::unique_ptr<widgets::Widget> TUIHotkeyControl::CreateControl() { return std::make_unique<widgets::HotKeyBox>(); }

bool TUIHotkeyControl::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                         IBOMObject* sender) {
  if (ExistingControl()) {
    if (name == "InvalidKeys") kinds::CheckProperty(name, newValue, InvalidKeysFromText);
    else if (name == "Modifiers") kinds::CheckProperty(name, newValue, ModifiersFromText);
  }
  return TUISizePinningControl::VerifyParamChange(name, oldValue, newValue, sender);
}

void TUIHotkeyControl::SetupControl() {
  widgetAutoSize_ = false;
  TUIControl::SetupControl();
  for (const char* name : {"Hint", "Shortcut", "InvalidKeys", "Modifiers"}) PushParam(name);
  HotKey()->OnChange.Set([this](widgets::HotKeyBox& sender) { Changed(sender); });
}

void TUIHotkeyControl::DestroyControl() {
  // The tip belongs to the box's window, which goes now.
  refusalTip_.Hide();
  TUISizePinningControl::DestroyControl();
}

void TUIHotkeyControl::Changed(widgets::HotKeyBox& box) {
  const Value written = Value::Int32(static_cast<uint16_t>(box.ShortCut()));
  kinds::WriteBack(this, "Shortcut", written);
  // A key the model refused (one in use elsewhere) is said at the box, which shows again the
  // key the model kept: the writers convert the value, so only the model can tell.
  const kinds::Refusal refusal = kinds::ExplainedRefusal(Writers().get(), "Shortcut", written);
  if (refusal.reason.empty() || !box.HandleAllocated()) {
    refusalTip_.Hide();
    return;
  }
  refusalTip_.Show(box.HandleIfExists(), GetLanguageString(L"ED_ValueRefused_Title", L"Not taken"), refusal.reason);
  kinds::ReadAgain(Readers().get(), "Shortcut");
}

void TUIHotkeyControl::CreateControlHandle() {
  TUIControl::CreateControlHandle();
  PushParam("AutoSize");
}

void TUIHotkeyControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  widgets::HotKeyBox* hotKey = HotKey();
  if (!hotKey) return;
  if (name == "Shortcut") {
    widgets::EventSlot<widgets::HotKeyBox&>::Mute mute(hotKey->OnChange);
    hotKey->SetShortCut(newValue.IsEmpty() ? 0 : static_cast<uint16_t>(kinds::IntOf(newValue)));
  } else if (name == "InvalidKeys") {
    hotKey->SetInvalidKeys(PropertyOrDefault(this, name, L"[]", InvalidKeysFromText));
  } else if (name == "Modifiers") {
    hotKey->SetModifiers(PropertyOrDefault(this, name, L"[]", ModifiersFromText));
  } else if (name == "AutoSize") {
    const bool autoSize = kinds::BoolOf(newValue);
    if (autoSize == widgetAutoSize_) return;
    SetMinHeight(0);
    SetMaxHeight(0);
    widgetAutoSize_ = autoSize;
    if (autoSize && GetWidth() != 0) {
      SetMinWidth(GetWidth());
      SetMaxWidth(GetWidth());
    }
  }
}

}  // namespace cadrelle
