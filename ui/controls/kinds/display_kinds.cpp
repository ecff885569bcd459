#include "ui/controls/kinds/display_kinds.h"

#include "foundation/icons/icon_descriptions.h"
#include "support/graphics/colors.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle {

using kinds::PropertyOrDefault;

namespace display_kinds {

widgets::TextLayout LayoutFromText(std::string_view property, std::wstring_view text) {
  return static_cast<widgets::TextLayout>(widgets::ChoiceFromText(property, text, {L"tlTop", L"tlCenter", L"tlBottom"}));
}

widgets::BevelCut BevelCutFromText(std::string_view property, std::wstring_view text) {
  return static_cast<widgets::BevelCut>(
      widgets::ChoiceFromText(property, text, {L"bvNone", L"bvLowered", L"bvRaised", L"bvSpace"}));
}

widgets::BevelShape ShapeFromText(std::string_view property, std::wstring_view text) {
  return static_cast<widgets::BevelShape>(widgets::ChoiceFromText(
      property, text, {L"bsBox", L"bsFrame", L"bsTopLine", L"bsBottomLine", L"bsLeftLine", L"bsRightLine", L"bsSpacer"}));
}

bool RaisedFromText(std::string_view property, std::wstring_view text) {
  return widgets::ChoiceFromText(property, text, {L"bsLowered", L"bsRaised"}) == 1;
}

// "rsUpdate" and its kin: only the names are checked, the splitter always resizes live.
int ResizeStyleFromText(std::string_view property, std::wstring_view text) {
  return widgets::ChoiceFromText(property, text, {L"rsNone", L"rsLine", L"rsUpdate", L"rsPattern"});
}

// The control at a path relative to this one, when its widget is windowed.
widgets::WinWidget* WindowedControlAt(TUIControl& control, const Value& path) {
  const std::string text = path.ToAnsi();
  if (text.empty() || text == kUndefinedName) return nullptr;
  RefPtr<IUIControl> target = control.FindControl(text);
  return target ? dynamic_cast<widgets::WinWidget*>(target->GetControl()) : nullptr;
}

}  // namespace display_kinds

using namespace display_kinds;

// ---------------------------------------------------------------------------------- label

void TUILabelControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "label";
  AddParam("Alignment", Value::Wide(L"taLeftJustify"), kParamPersistable);
  AddParam("ControlName", Value::Wide(std::wstring(kUndefinedName.begin(), kUndefinedName.end())), kParamPersistable);
  AddParam("WordWrap", Value::Bool(false), kParamPersistable);
  AddParam("WordEllipsis", Value::Bool(false), kParamPersistable);
  AddParam("VisibleWidth", Value::Int32(0), kParamPersistable);
  AddParam("VisibleHeight", Value::Int32(0), kParamPersistable);
  AddParam("Layout", Value::Wide(L"tlTop"), kParamPersistable);
}

std::unique_ptr<widgets::Widget> TUILabelControl::CreateControl() { return std::make_unique<widgets::Label>(); }

bool TUILabelControl::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                        IBOMObject* sender) {
  if (ExistingControl()) {
    if (name == "Alignment") kinds::CheckProperty(name, newValue, kinds::TextAlignFromText);
    else if (name == "Layout") kinds::CheckProperty(name, newValue, LayoutFromText);
  }
  return TUIControl::VerifyParamChange(name, oldValue, newValue, sender);
}

void TUILabelControl::SetupControl() {
  TUIControl::SetupControl();
  for (const char* name : {"ControlName", "Alignment", "Hint", "WordEllipsis", "WordWrap", "Caption", "Layout"})
    PushParam(name);
}

void TUILabelControl::MeasureCaption() {
  widgets::Label& label = *Label();
  const bool wrap = ParamBool(this, "WordWrap", false);
  const SIZE size = label.MeasureCaption(wrap ? label.Width() : 0);
  const int oldWidth = GetWidth(), oldHeight = GetHeight();
  const bool notify = NotifyOwner();
  SetNotifyOwner(false);
  SetStateFlag(kControlMeasuring, true);
  if (wrap) {
    SetWidth(size.cx);
    SetMinHeight(size.cy);
    SetMaxHeight(size.cy);
    SetHeight(size.cy);
  } else {
    SetMinWidth(size.cx);
    SetMinHeight(size.cy);
    SetMaxWidth(size.cx);
    SetMaxHeight(size.cy);
    SetWidth(size.cx);
    SetHeight(size.cy);
  }
  SetStateFlag(kControlMeasuring, false);
  RefPtr<IUIControlOwner> owner = OwnerControl();
  // Not while the layout is suspended (a DPI change stores the scaled bounds right after):
  // the owner's layout would apply the params from before the scaling.
  if (!(GetStateFlags() & (kControlCreating | kControlDestroying | kControlNotRealized | kControlLayoutSuspended)) &&
      (GetWidth() != oldWidth || GetHeight() != oldHeight) && owner) {
    SetNotifyOwner(true);
    owner->ChildResized(this, true);
    if (NotifyOwner()) EndLayout();
  }
  SetNotifyOwner(notify);
}

void TUILabelControl::MeasureWrappedHeight(int width) {
  const SIZE size = Label()->MeasureCaption(width);
  SetStateFlag(kControlMeasuring, true);
  SetMinHeight(size.cy);
  SetMaxHeight(size.cy);
  SetHeight(size.cy);
  SetStateFlag(kControlMeasuring, false);
}

void TUILabelControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  widgets::Label* label = Label();
  if (!label) return;
  const bool autoSize = ParamBool(this, "AutoSize", false);
  if (name == "Caption") {
    if (autoSize) MeasureCaption();
  } else if (name == "Width") {
    if (autoSize && ParamBool(this, "WordWrap", false) && !(GetStateFlags() & kControlMeasuring))
      MeasureWrappedHeight(kinds::IntOf(newValue));
  } else if (name == "ControlName") {
    if (widgets::WinWidget* focus = WindowedControlAt(*this, newValue)) label->SetFocusControl(focus);
  } else if (name == "Alignment") {
    label->SetAlignment(PropertyOrDefault(this, name, L"taLeftJustify", kinds::TextAlignFromText));
  } else if (name == "Layout") {
    label->SetLayout(PropertyOrDefault(this, name, L"tlTop", LayoutFromText));
  } else if (name == "WordWrap") {
    label->SetWordWrap(kinds::BoolOf(newValue));
    SetMaxWidth(0);
    SetMaxHeight(0);
  } else if (name == "WordEllipsis") {
    label->SetWordEllipsis(kinds::BoolOf(newValue));
  } else if (name == "VisibleWidth") {
    label->SetVisibleWidth(kinds::IntOf(newValue));
  } else if (name == "VisibleHeight") {
    label->SetVisibleHeight(kinds::IntOf(newValue));
  }
}

// The scaled bounds are stored first: measured while the layout is still suspended, the new
// size would be overwritten by the scaled one.
void TUILabelControl::StoreBoundsToParams() {
  TUIControl::StoreBoundsToParams();
  if (ParamBool(this, "AutoSize", false)) PushParam("Caption");
}

// ---------------------------------------------------------------------------------- panel

void TUIPanelControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "panel";
  AddParam("BevelInner", Value::Wide(L"bvNone"), kParamPersistable);
  AddParam("BevelOuter", Value::Wide(L"bvRaised"), kParamPersistable);
}

std::unique_ptr<widgets::Widget> TUIPanelControl::CreateControl() { return std::make_unique<widgets::Panel>(); }

void TUIPanelControl::SetupControl() {
  TUIControl::SetupControl();
  dynamic_cast<widgets::Panel&>(*ExistingControl())
      .SetBevels(PropertyOrDefault(this, "BevelInner", L"bvNone", BevelCutFromText),
                 PropertyOrDefault(this, "BevelOuter", L"bvRaised", BevelCutFromText));
  PushParam("Caption");
}

void TUIPanelControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (name != "Caption" || !ExistingControl()) return;
  const SIZE size = widgets::MeasureWidgetText(*ExistingControl(), newValue.ToWide(), DT_SINGLELINE);
  SetMinWidth(size.cx);
  SetMinHeight(size.cy);
}

// ---------------------------------------------------------------------------------- bevel

void TUIBevelControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "bevel";
  AddParam("Shape", Value::Wide(L"bsSpacer"), kParamPersistable);
  AddParam("Style", Value::Wide(L"bsLowered"), kParamPersistable);
}

std::unique_ptr<widgets::Widget> TUIBevelControl::CreateControl() { return std::make_unique<widgets::Bevel>(); }

bool TUIBevelControl::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                        IBOMObject* sender) {
  if (ExistingControl()) {
    if (name == "Shape") kinds::CheckProperty(name, newValue, ShapeFromText);
    else if (name == "Style") kinds::CheckProperty(name, newValue, RaisedFromText);
  }
  return TUIControl::VerifyParamChange(name, oldValue, newValue, sender);
}

void TUIBevelControl::SetupControl() {
  TUIControl::SetupControl();
  PushParam("Shape");
  PushParam("Style");
}

void TUIBevelControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  auto* bevel = dynamic_cast<widgets::Bevel*>(ExistingControl());
  if (!bevel) return;
  if (name == "Shape") bevel->SetShape(PropertyOrDefault(this, name, L"bsSpacer", ShapeFromText));
  else if (name == "Style") bevel->SetRaised(PropertyOrDefault(this, name, L"bsLowered", RaisedFromText));
}

// ------------------------------------------------------------------------------ group box

void TUIGroupBoxControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "group";
  AddParam("AcceptUndefined", Value::Bool(true), 0);
}

std::unique_ptr<widgets::Widget> TUIGroupBoxControl::CreateControl() { return std::make_unique<widgets::GroupBox>(); }

void TUIGroupBoxControl::SetupControl() {
  TUIControl::SetupControl();
  PushParam("Caption");
}

SIZE TUIGroupBoxControl::CaptionBounds() {
  const std::wstring shown = ExistingControl()->Caption();
  const SIZE text = shown.empty() ? SIZE{0, widgets::MeasureWidgetText(*ExistingControl(), L"", DT_SINGLELINE).cy}
                                  : widgets::MeasureWidgetText(*ExistingControl(), shown, DT_SINGLELINE);
  return {text.cx + 15, text.cy + 5};
}

void TUIGroupBoxControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  if (name == "Caption" && ExistingControl()) {
    // Shown with a space before and after; the box is never narrower than that + 15.
    std::wstring text = newValue.ToWide();
    const auto first = text.find_first_not_of(L" \t\r\n");
    text = first == std::wstring::npos ? std::wstring() : text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
    ExistingControl()->SetCaption(text.empty() ? text : L" " + text + L" ");
    const SIZE least = CaptionBounds();
    SetMinWidth(least.cx);
    if (GetWidth() < least.cx) SetWidth(least.cx);
    SetMinHeight(least.cy);
    if (GetHeight() < least.cy) SetHeight(least.cy);
    TUIElement::ParamChanged(name, oldValue, newValue);
    return;
  }
  TUIControl::ParamChanged(name, oldValue, newValue);
  if ((name == "Enabled" || name == "ParentEnabled") && ExistingControl()) ExistingControl()->Invalidate();
}

bool TUIGroupBoxControl::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                           IBOMObject* sender) {
  if (!TUIControl::VerifyParamChange(name, oldValue, newValue, sender)) return false;
  if (!ExistingControl() || newValue.IsEmpty()) return true;
  const bool width = name == "Width" || name == "MinWidth";
  const bool height = name == "Height" || name == "MinHeight";
  if (!width && !height) return true;
  const SIZE least = CaptionBounds();
  const int bound = width ? least.cx : least.cy;
  if (kinds::IntOf(newValue) >= bound) return true;
  // Raised to the bound instead; stored only when that is a change.
  const bool isSize = name == "Width" || name == "Height";
  if (isSize) StoreParam(width ? "MinWidth" : "MinHeight", Value::Int32(bound));
  if (oldValue.IsEmpty() || kinds::IntOf(oldValue) != bound) SetParam(name, Value::Int32(bound));
  return false;
}

// ------------------------------------------------------------------------------- splitter

void TUISplitterControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "splitter";
  AddParam("Beveled", Value::Bool(false), kParamPersistable);
  AddParam("ResizeStyle", Value::Wide(L"rsUpdate"), kParamPersistable);
  AddParam("Flat", Value::Bool(true), kParamPersistable);
}

std::unique_ptr<widgets::Widget> TUISplitterControl::CreateControl() { return std::make_unique<widgets::Splitter>(); }

void TUISplitterControl::SetupControl() {
  TUIControl::SetupControl();
  auto& splitter = dynamic_cast<widgets::Splitter&>(*ExistingControl());
  splitter.OnMoved.Set([this](widgets::Splitter&) { Moved(); });
  for (const char* name : {"Beveled", "ResizeStyle", "Flat"}) PushParam(name);
}

void TUISplitterControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  auto* splitter = dynamic_cast<widgets::Splitter*>(ExistingControl());
  if (!splitter) return;
  if (name == "Beveled") splitter->SetBeveled(kinds::BoolOf(newValue));
  else if (name == "Flat") splitter->SetFlat(kinds::BoolOf(newValue));
  else if (name == "ResizeStyle") PropertyOrDefault(this, name, L"rsUpdate", ResizeStyleFromText);
}

void TUISplitterControl::Moved() {
  // The content item after the splitter writes its new geometry back.
  RefPtr<IUIControlOwner> owner = OwnerControl();
  RefPtr<IBOMCollection> content = owner && !owner->IsContentEmpty() ? owner->GetContent() : nullptr;
  if (!content) return;
  for (int i = 0; i + 1 < content->Count(); ++i) {
    if (content->GetItemI(i).get() != static_cast<IBOMObject*>(this)) continue;
    if (RefPtr<IUIControl> next = content->GetItemI(i + 1).Query<IUIControl>())
      if (next->HasControl()) next->GetControl()->OnResize(*next->GetControl());
    return;
  }
}

// ----------------------------------------------------------------------------------- icon

void TUIIconControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "icon";
  AddParam("IconValue", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("Scalable", Value::Bool(false), kParamPersistable);
  AddParam("AcceptUndefined", Value::Bool(true), 0);
}

std::unique_ptr<widgets::Widget> TUIIconControl::CreateControl() { return std::make_unique<widgets::ImageBox>(); }

void TUIIconControl::SetupControl() {
  TUIControl::SetupControl();
  Image()->SetColor(clBtnFace);
  PushParam("IconValue");
}

void TUIIconControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  // An icon has a fixed size, with or without its widget.
  if (name == "Width") {
    StoreParam("MinWidth", newValue);
    StoreParam("MaxWidth", newValue);
    if (ExistingControl()) ExistingControl()->SetConstraints({kinds::IntOf(newValue), kinds::IntOf(newValue), GetMinHeight(), GetMaxHeight()});
  } else if (name == "Height") {
    StoreParam("MinHeight", newValue);
    StoreParam("MaxHeight", newValue);
    if (ExistingControl()) ExistingControl()->SetConstraints({GetMinWidth(), GetMaxWidth(), kinds::IntOf(newValue), kinds::IntOf(newValue)});
  }
  widgets::ImageBox* image = Image();
  if (!image) return;
  if (name == "IconValue") {
    const std::string text = newValue.ToAnsi();
    // The loaded icon belongs to the cache; the picture keeps a copy of its own.
    image->SetIcon(text.empty() ? nullptr : LoadNamedIcon(text, "", true));
  } else if (name == "Color") {
    image->Invalidate();
  }
  if (name == "IconValue" || name == "Width" || name == "Height")
    image->SetColor(HasParam("Color") ? PropertyOrDefault(this, "Color", L"clBtnFace", widgets::ColorFromText) : clDefault);
}

void TUIIconControl::ResetDisplayedValue() {
  if (Image()) Image()->SetIcon(nullptr);
}

void TUIIconControl::StoreBoundsToParams() {
  if (Image()) Image()->Invalidate();
  TUIControl::StoreBoundsToParams();
}

void TUIIconControl::ScaleControl(int numerator, int denominator) {
  if (ParamBool(this, "Scalable", false)) {
    TUIControl::ScaleControl(numerator, denominator);
    return;
  }
  for (const char* name : {"Left", "Top"}) {
    int value = GetInt(name);
    ScaleIntValue(value, numerator, denominator);
    SetParam(name, Value::Int32(value));
  }
}

}  // namespace cadrelle
