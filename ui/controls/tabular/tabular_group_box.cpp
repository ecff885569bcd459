// The captioned tabular container: a themed group box whose grid starts below the caption
// and which is never narrower or lower than the caption needs.
#include <windows.h>

#include "ui/controls/control_routines.h"
#include "ui/controls/tabular/tabular_container.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/decorations.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle {

namespace tabular_group_box {

std::wstring Trimmed(const std::wstring& text) {
  const auto first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

}  // namespace tabular_group_box

void TUITabularGroupBoxControl::Initialize() {
  TUITabularContainerControl::Initialize();
  typeName_ = "tabulargroup";
  AddParam("AcceptUndefined", Value::Bool(true), 0);
}

std::unique_ptr<widgets::Widget> TUITabularGroupBoxControl::CreateControl() {
  return std::make_unique<widgets::GroupBox>();
}

void TUITabularGroupBoxControl::SetupControl() {
  TUITabularContainerControl::SetupControl();
  PushParam("Caption");
}

int TUITabularGroupBoxControl::GetCaptionMinWidth() {
  widgets::Widget* box = ExistingControl();
  if (!box || box->Caption().empty()) return 0;
  int extra = 15;
  ScaleIntValue(extra, GetElementPixelsPerInch(this) * UIFontSize(), 768);
  return widgets::MeasureWidgetText(*box, box->Caption(), DT_SINGLELINE).cx + extra;
}

int TUITabularGroupBoxControl::GetCaptionMinHeight() {
  widgets::Widget* box = ExistingControl();
  if (!box || box->Caption().empty()) return 0;
  int extra = 5;
  ScaleIntValue(extra, GetElementPixelsPerInch(this) * UIFontSize(), 768);
  return widgets::MeasureWidgetText(*box, box->Caption(), DT_SINGLELINE).cy + extra;
}

int TUITabularGroupBoxControl::GetContentTop() {
  // With a caption the grid starts right below it and the table's top margin is not used.
  if (const int below = GetCaptionMinHeight()) return below;
  return TUITabularContainerControl::GetContentTop();
}

void TUITabularGroupBoxControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUITabularContainerControl::ParamChanged(name, oldValue, newValue);
  widgets::Widget* box = ExistingControl();
  if (!box) return;
  if (name == "Caption") {
    const std::wstring text = tabular_group_box::Trimmed(newValue.ToWide());
    box->SetCaption(text.empty() ? text : L" " + text + L" ");
    const int width = GetCaptionMinWidth(), height = GetCaptionMinHeight();
    SetMinWidth(width);
    if (GetWidth() < width) SetWidth(width);
    SetMinHeight(height);
    if (GetHeight() < height) SetHeight(height);
  } else if (name == "Enabled" || name == "ParentEnabled") {
    box->Invalidate();
  }
}

bool TUITabularGroupBoxControl::VerifyParamChange(std::string_view name, const Value& oldValue,
                                                  const Value& newValue, IBOMObject* sender) {
  if (!TUITabularContainerControl::VerifyParamChange(name, oldValue, newValue, sender)) return false;
  if (!ExistingControl() || newValue.IsEmpty()) return true;
  const bool width = name == "Width" || name == "MinWidth" || name == "MaxWidth";
  const bool height = name == "Height" || name == "MinHeight" || name == "MaxHeight";
  if (!width && !height) return true;
  const int value = newValue.ToInt32();
  // A maximum of 0 is no maximum: the caption does not bound it.
  if ((name == "MaxWidth" || name == "MaxHeight") && value == 0) return true;
  const int limit = width ? GetCaptionMinWidth() : GetCaptionMinHeight();
  if (value >= limit) return true;
  // Raised to the limit instead; stored only when that is a change.
  if (name == "Width") SetMinWidth(limit);
  else if (name == "Height") SetMinHeight(limit);
  if (oldValue.IsEmpty() || oldValue.ToInt32() != limit) SetParam(name, Value::Int32(limit));
  return false;
}

}  // namespace cadrelle
