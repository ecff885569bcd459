#include "ui/controls/kinds/command_kinds.h"

#include "foundation/icons/icon_descriptions.h"
#include "support/menus/menu_item.h"
#include "support/text/brace_lists.h"
#include "support/win/scoped_dc.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle {

namespace command_kinds {

RefPtr<IUICommand> CommandAt(IBOMObject* control, std::string_view pathParam) {
  const std::string path = ParamText(control, pathParam, kUndefinedName);
  if (path.empty() || path == kUndefinedName) return nullptr;
  RefPtr<IBOMObject> found = control->FindByPath(path);
  return found ? found.Query<IUICommand>() : nullptr;
}

std::vector<std::wstring> SplitValues(const Value& value) {
  std::vector<std::wstring> parts;
  if (value.IsEmpty()) return parts;
  TOneArrayOfString split;
  if (SplitOutsideBraces(value.ToWide(), split, L';', false) > 0)
    for (auto& part : split)
      if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

widgets::GlyphLayout GlyphLayoutFromText(std::string_view property, std::wstring_view text) {
  return static_cast<widgets::GlyphLayout>(
      widgets::ChoiceFromText(property, text, {L"blGlyphLeft", L"blGlyphRight", L"blGlyphTop", L"blGlyphBottom"}));
}

void SetCommandParam(IUICommand& command, std::string_view name, const Value& value) {
  if (command.HasParam(name)) command.SetParam(name, value);
  else command.AddParam(name, value, 0);
}

void SetSizeExactly(IUIControl& control, SIZE size) {
  control.SetMinWidth(size.cx);
  control.SetMaxWidth(size.cx);
  control.SetWidth(size.cx);
  control.SetMinHeight(size.cy);
  control.SetMaxHeight(size.cy);
  control.SetHeight(size.cy);
}

}  // namespace command_kinds

using namespace command_kinds;

// ------------------------------------------------------------------------- command button

void TUICommandButtonControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "commandbutton";
  for (const char* name : {"Width", "MinWidth"}) StoreParam(name, Value::Int32(75));
  for (const char* name : {"Height", "MinHeight", "MaxHeight"}) StoreParam(name, Value::Int32(25));
  AddParam("Command", Value::Wide(L"-undefined-"), kParamPersistable);
  AddParam("Cancel", Value::Bool(false), kParamPersistable);
  AddParam("ModalResult", Value::Int32(0), kParamPersistable);
  AddParam("BorderWidth", Value::Int32(8), kParamPersistable);
  AddParam("BorderHeight", Value::Int32(6), kParamPersistable);
  AddParam("CommandChanging", Value::Bool(false), kParamPersistable);
  commandChanging_ = false;
}

std::unique_ptr<widgets::Widget> TUICommandButtonControl::CreateControl() { return std::make_unique<widgets::Button>(); }

void TUICommandButtonControl::FindCommand() {
  command_ = CommandAt(this, "Command");
  if (command_) command_->AddSession(this);
}

void TUICommandButtonControl::DropCommand() {
  if (command_) command_->RemoveSession(this);
  command_.reset();
}

void TUICommandButtonControl::SetOwner(IBOMObjectOwner* owner) {
  TUIControl::SetOwner(owner);
  if (!IsAttached()) return;
  FindCommand();
  commandChanging_ = ParamInt(this, "CommandChanging", 0) != 0;
}

void TUICommandButtonControl::ClearOwner() {
  DropCommand();
  TUIControl::ClearOwner();
}

void TUICommandButtonControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (name == "Command" && commandChanging_) {
    DropCommand();
    FindCommand();
    if (ExistingControl()) SessionParamChanged("", Value());
  }
}

void TUICommandButtonControl::SetupControl() {
  if (!kinds::UnscaledUI(this)) {
    const int factor = GetElementPixelsPerInch(this) * UIFontSize();
    ScaleParam("BorderWidth", factor, 768);
    ScaleParam("BorderHeight", factor, 768);
  }
  TUIControl::SetupControl();
  widgets::Button& button = *ButtonWidget();
  button.SetDefault(HasParam("DefaultButton"));
  button.SetCancel(ParamBool(this, "Cancel", false));
  button.SetModalResult(ParamInt(this, "ModalResult", 0));
  if (command_) button.OnClick.Set([this](widgets::Widget&) { RunCommand(); });
  SessionParamChanged("", Value());
}

void TUICommandButtonControl::RunCommand() {
  if (!command_) return;
  kinds::UndoGroup group(this);
  command_->Execute();
}

bool TUICommandButtonControl::GetEnabled() {
  return ParamBool(this, "Enabled", true) && command_ && command_->GetEnabled();
}

std::wstring TUICommandButtonControl::CommandHint() {
  const std::wstring shortcut = command_->GetMainShortcutText();
  return shortcut.empty() ? command_->GetHint() : command_->GetHint() + L" (" + shortcut + L")";
}

SIZE TUICommandButtonControl::MeasureButton() {
  const widgets::Widget& button = *ExistingControl();
  SIZE size = widgets::MeasureWidgetText(button, button.Caption(), DT_SINGLELINE);
  size.cx += 2 * ParamInt(this, "BorderWidth", 8);
  size.cy += 2 * ParamInt(this, "BorderHeight", 6);
  if (button.Caption().size() > 3) size.cx += 4;
  return size;
}

void TUICommandButtonControl::Remeasure() {
  if (ParamBool(this, "AutoSize", false)) SetSizeExactly(*this, MeasureButton());
}

void TUICommandButtonControl::SessionParamChanged(std::string_view name, const Value&) {
  widgets::Widget* button = ExistingControl();
  if (!command_ || !button) return;
  if (name.empty()) {
    UpdateEnabledState();
    button->SetCaption(command_->GetCaption());
    button->SetHint(CommandHint());
    Remeasure();
  } else if (name == "Enabled") {
    UpdateEnabledState();
  } else if (name == "Caption") {
    button->SetCaption(command_->GetCaption());
    Remeasure();
  } else if (name == "Hint") {
    button->SetHint(CommandHint());
  }
}

// Re-measured after the scaled bounds are stored (see the label's).
void TUICommandButtonControl::StoreBoundsToParams() {
  TUIControl::StoreBoundsToParams();
  SessionParamChanged("", Value());
}

void TUICommandButtonControl::ScaleForDpi(int newPpi, int oldPpi) {
  TUIControl::ScaleForDpi(newPpi, oldPpi);
  ScaleParam("BorderWidth", newPpi, oldPpi);
  ScaleParam("BorderHeight", newPpi, oldPpi);
}

void TUICommandButtonControl::ScaleControl(int numerator, int denominator) {
  TUIControl::ScaleControl(numerator, denominator);
  ScaleParam("BorderWidth", numerator, denominator);
  ScaleParam("BorderHeight", numerator, denominator);
}

// ----------------------------------------------------------------------------- bit button

void TUICommandBitButtonControl::Initialize() {
  TUICommandButtonControl::Initialize();
  typeName_ = "bitbutton";
  AddParam("ImageWidth", Value::Int32(16), kParamPersistable);
  AddParam("ImageHeight", Value::Int32(16), kParamPersistable);
  AddParam("Spacing", Value::Int32(0), kParamPersistable);
  AddParam("Layout", Value::Wide(L"blGlyphLeft"), kParamPersistable);
}

std::unique_ptr<widgets::Widget> TUICommandBitButtonControl::CreateControl() {
  return std::make_unique<widgets::BitButton>();
}

void TUICommandBitButtonControl::SetupControl() {
  if (!kinds::UnscaledUI(this)) {
    const int factor = GetElementPixelsPerInch(this) * UIFontSize();
    for (const char* name : {"ImageWidth", "ImageHeight", "Spacing"}) ScaleParam(name, factor, 768);
  }
  TUICommandButtonControl::SetupControl();
  PushParam("Layout");
  PushParam("Spacing");
  if (HasParam("Icon")) PushParam("Icon");
  SessionParamChanged("", Value());
}

void TUICommandBitButtonControl::GlyphFromIcon(const std::string& description) {
  widgets::BitButton* button = BitButtonWidget();
  if (!button) return;
  const int w = ParamInt(this, "ImageWidth", 16), h = ParamInt(this, "ImageHeight", 16);
  // The loaded icons belong to the cache; only the sized copies are ours.
  const HICON normal = description.empty() ? nullptr : LoadNamedIcon(description, ParamText(this, "SubIconName", ""), true);
  const HICON disabled = description.empty() ? nullptr : LoadNamedIcon(description, "Disabled", false);
  win::Icon normalCopy(normal ? static_cast<HICON>(::CopyImage(normal, IMAGE_ICON, w, h, 0)) : nullptr);
  win::Icon disabledCopy(disabled ? static_cast<HICON>(::CopyImage(disabled, IMAGE_ICON, w, h, 0)) : nullptr);
  const int glyphs = disabledCopy ? 2 : 1;
  win::WindowDc screen(nullptr);
  win::Bitmap bitmap(::CreateCompatibleBitmap(screen.get(), w * glyphs, h));
  {
    win::MemoryDc dc(::CreateCompatibleDC(screen.get()));
    win::SelectObjectScope selected(dc.get(), bitmap.get());
    RECT all{0, 0, w * glyphs, h};
    ::FillRect(dc.get(), &all, ::GetSysColorBrush(COLOR_BTNFACE));
    if (normalCopy) ::DrawIconEx(dc.get(), 0, 0, normalCopy.get(), w, h, 0, nullptr, DI_NORMAL);
    if (disabledCopy) ::DrawIconEx(dc.get(), w, 0, disabledCopy.get(), w, h, 0, nullptr, DI_NORMAL);
  }
  button->SetGlyph(std::move(bitmap), glyphs);
}

void TUICommandBitButtonControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUICommandButtonControl::ParamChanged(name, oldValue, newValue);
  widgets::BitButton* button = BitButtonWidget();
  if (!button) return;
  if (name == "Icon") GlyphFromIcon(newValue.IsEmpty() ? std::string() : newValue.ToAnsi());
  else if (name == "Layout") button->SetLayout(kinds::PropertyOrDefault(this, name, L"blGlyphLeft", GlyphLayoutFromText));
  else if (name == "Spacing" && !newValue.IsEmpty()) button->SetSpacing(kinds::IntOf(newValue));
}

void TUICommandBitButtonControl::SessionParamChanged(std::string_view name, const Value& value) {
  if ((name.empty() || name == "Icon") && Command() && BitButtonWidget()) {
    const std::wstring icon = Command()->GetIcon();
    GlyphFromIcon(std::string(icon.begin(), icon.end()));
  }
  TUICommandButtonControl::SessionParamChanged(name, value);
}

SIZE TUICommandBitButtonControl::MeasureButton() {
  SIZE size = TUICommandButtonControl::MeasureButton();
  const widgets::BitButton& button = *BitButtonWidget();
  const SIZE glyph = button.GlyphSize();
  const int spacing = ParamInt(this, "Spacing", 0);
  if (button.Layout() == widgets::GlyphLayout::Left || button.Layout() == widgets::GlyphLayout::Right) {
    size.cx += glyph.cx;
    size.cy = std::max<int>(size.cy, 2 * ParamInt(this, "BorderHeight", 6) + glyph.cy);
    if (spacing > 0) size.cx += spacing;
  } else {
    size.cx = std::max<int>(size.cx, 2 * ParamInt(this, "BorderWidth", 8) + glyph.cx);
    size.cy += glyph.cy;
    if (spacing > 0) size.cy += spacing;
  }
  return size;
}

void TUICommandBitButtonControl::ScaleForDpi(int newPpi, int oldPpi) {
  TUICommandButtonControl::ScaleForDpi(newPpi, oldPpi);
  for (const char* name : {"ImageWidth", "ImageHeight", "Spacing"}) ScaleParam(name, newPpi, oldPpi);
}

void TUICommandBitButtonControl::ScaleControl(int numerator, int denominator) {
  TUICommandButtonControl::ScaleControl(numerator, denominator);
  ScaleParam("Spacing", numerator, denominator);
}

// ------------------------------------------------------------------------ drop-down button

void TUIDropdownButtonControl::Initialize() {
  TUICommandBitButtonControl::Initialize();
  typeName_ = "dropdownbutton";
  StoreParam("Layout", Value::Wide(L"blGlyphRight"));
  StoreParam("Spacing", Value::Int32(4));
  AddParam("ValuesMapping", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("DisplayValues", Value::Wide(std::wstring()), kParamPersistable);
  selectedIndex_ = -1;
}

void TUIDropdownButtonControl::SetOwner(IBOMObjectOwner* owner) {
  TUICommandBitButtonControl::SetOwner(owner);
  if (!IsAttached()) return;
  updateCommand_ = CommandAt(this, "UpdateCommand");
  if (updateCommand_) updateCommand_->AddSession(this);
}

void TUIDropdownButtonControl::ClearOwner() {
  if (updateCommand_) updateCommand_->RemoveSession(this);
  updateCommand_.reset();
  TUICommandBitButtonControl::ClearOwner();
}

void TUIDropdownButtonControl::SetupControl() {
  TUICommandBitButtonControl::SetupControl();
  menu_ = MakeComponent<TPopupMenu>(nullptr);
  menu_->SetAutoPopup(false);
  PushParam("ValuesMapping");
  PushParam("DisplayValues");
  ButtonWidget()->OnClick.Set([this](widgets::Widget&) { DropDownClicked(); });
}

void TUIDropdownButtonControl::DestroyControl() {
  menu_.reset();
  TUICommandBitButtonControl::DestroyControl();
}

bool TUIDropdownButtonControl::GetEnabled() {
  if (!TUICommandBitButtonControl::GetEnabled()) return false;
  return updateCommand_ ? updateCommand_->GetEnabled() : !displayValues_.empty();
}

void TUIDropdownButtonControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUICommandBitButtonControl::ParamChanged(name, oldValue, newValue);
  if (name == "DisplayValues") {
    if (menu_) menu_->Items()->Clear();
    displayValues_ = SplitValues(newValue);
    if (ExistingControl()) UpdateEnabledState();
    if (!menu_) return;
    for (std::size_t i = 0; i < displayValues_.size(); ++i) {
      TMenuItem* item = menu_->Items()->Add(MakeComponent<TMenuItem>(nullptr));
      item->SetCaption(displayValues_[i]);
      item->SetOnClick([this, i](TComponent&) { DropDownItemClicked(static_cast<int>(i)); });
    }
  } else if (name == "ValuesMapping") {
    if (menu_) menu_->Items()->Clear();
    values_ = SplitValues(newValue);
  }
}

void TUIDropdownButtonControl::DropDownClicked() {
  if (updateCommand_) {
    updateCommand_->Execute();
    SetParam("ValuesMapping", updateCommand_->GetParamDef("ValuesMapping", Value::Wide(std::wstring())));
    SetParam("DisplayValues", updateCommand_->GetParamDef("DisplayValues", Value::Wide(std::wstring())));
  }
  if (!menu_ || menu_->Items()->Count() == 0) return;
  selectedIndex_ = -1;
  if (menu_->Items()->Count() == 1) {
    DropDownItemClicked(0);
    return;
  }
  widgets::WinWidget& button = *ButtonWidget();
  RECT bounds{};
  ::GetWindowRect(button.Handle(), &bounds);
  kinds::PopupAndDispatch(*menu_, button.Handle(), {bounds.left, bounds.bottom});
}

void TUIDropdownButtonControl::DropDownItemClicked(int index) {
  selectedIndex_ = index;
  // An entry without a value (fewer values than display texts) runs nothing.
  if (index < 0 || index >= static_cast<int>(values_.size()) || !Command()) return;
  kinds::UndoGroup group(this);
  SetCommandParam(*Command(), "ParamValue", Value::Wide(values_[static_cast<std::size_t>(index)]));
  Command()->Execute();
}

// ------------------------------------------------------------------------ two-state button

void TUITwoStateButtonControl::Initialize() {
  TUICommandButtonControl::Initialize();
  typeName_ = "twostatebutton";
}

void TUITwoStateButtonControl::SetupControl() {
  TUICommandButtonControl::SetupControl();
  widgets::Button& button = *ButtonWidget();
  button.OnClick.Clear();
  button.OnMouseDown.Set([this](widgets::Button&) { RunWith("PressedValue"); });
  button.OnMouseUp.Set([this](widgets::Button&) { RunWith("ReleasedValue"); });
}

void TUITwoStateButtonControl::RunWith(std::string_view valueParam) {
  RefPtr<IUICommand> command = Command();
  if (!command) return;
  const std::string name = ParamText(this, "ParamName", kUndefinedName);
  if (!name.empty() && name != kUndefinedName)
    SetCommandParam(*command, name, GetParamDef(valueParam, Value::Wide(L"-undefined-")));
  command->Execute();
}

// ------------------------------------------------------------------------------ hyperlink

void TUIHyperlinkControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "hyperlink";
  AddParam("Command", Value::Wide(L"-undefined-"), kParamPersistable);
}

std::unique_ptr<widgets::Widget> TUIHyperlinkControl::CreateControl() { return std::make_unique<widgets::Label>(); }

void TUIHyperlinkControl::SetupControl() {
  TUIControl::SetupControl();
  command_ = CommandAt(this, "Command");
  widgets::Label& link = *Link();
  link.SetWordWrap(false);
  link.SetTransparent(true);
  link.SetCursor(IDC_HAND);
  widgets::FontDescription font = link.Font();
  font.color = 0xFF0000;  // blue (0x00BBGGRR)
  font.style |= fsUnderline;
  link.SetFont(font);
  link.OnClick.Set([this](widgets::Widget&) {
    if (command_) command_->Execute();
  });
  if (command_) command_->AddSession(this);  // which refreshes the link
  else SessionParamChanged("", Value());
}

void TUIHyperlinkControl::DestroyControl() {
  if (command_) command_->RemoveSession(this);
  command_.reset();
  TUIControl::DestroyControl();
}

bool TUIHyperlinkControl::GetEnabled() {
  return ParamBool(this, "Enabled", true) && command_ && command_->GetEnabled();
}

void TUIHyperlinkControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (Link() && HasParam("UseOwnData") && (name == "Caption" || name == "Hint")) SessionParamChanged(name, newValue);
}

void TUIHyperlinkControl::UpdateVisibility() {
  // A link whose command is disabled disappears.
  SetParam("Visible", Value::Bool(command_ && command_->GetEnabled()));
  UpdateEnabledState();
}

void TUIHyperlinkControl::ShowCaption() {
  widgets::Label& link = *Link();
  link.SetCaption(HasParam("UseOwnData") || !command_ ? GetCaption() : command_->GetCaption());
  SetSizeExactly(*this, link.MeasureCaption(0));
}

void TUIHyperlinkControl::ShowHint() {
  Link()->SetHint(HasParam("UseOwnData") || !command_ ? ParamWide(this, "Hint", L"") : command_->GetHint());
}

void TUIHyperlinkControl::SessionParamChanged(std::string_view name, const Value&) {
  if (!Link()) return;
  if (name.empty()) {
    UpdateVisibility();
    ShowCaption();
    ShowHint();
  } else if (name == "Enabled") {
    UpdateVisibility();
  } else if (name == "Caption") {
    ShowCaption();
  } else if (name == "Hint") {
    ShowHint();
  }
}

void TUIHyperlinkControl::StoreBoundsToParams() {
  TUIControl::StoreBoundsToParams();
  if (Link()) ShowCaption();
}

}  // namespace cadrelle
