#pragma once
// What the control kinds share: a user change written into a param inside one undo group of
// the window, the widget of a kind by its type, text-valued properties read through the widget
// layer's parsers (a stored text they refuse is logged and the default taken), and the
// module-wide facts noted at registration.
#include <string>
#include <string_view>

#include "foundation/log/event_log.h"
#include "support/text/encoding.h"
#include "ui/controls/ui_control.h"
#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/core/element/param_access.h"
#include "ui/core/undo/undo_interfaces.h"
#include "ui/widgets/property_text.h"

namespace cadrelle::kinds {

// BeginGroup ... EndGroup of the control's undo engine, closed in every case; nothing
// without an engine.
class UndoGroup {
 public:
  explicit UndoGroup(IUIElement* control);
  // The group of an engine found otherwise; nothing for null.
  explicit UndoGroup(RefPtr<IUIBaseUndoRedo> engine);
  UndoGroup(const UndoGroup&) = delete;
  UndoGroup& operator=(const UndoGroup&) = delete;
  ~UndoGroup();

 private:
  RefPtr<IUIBaseUndoRedo> engine_;
};

// A param value as a boolean: the empty value, and a text that is no boolean, are false.
bool BoolOf(const Value& value) noexcept;

// A param value as an integer: the empty value, and a text that is no number, are 0.
int IntOf(const Value& value) noexcept;

// SetParam inside one undo group: a change the user made.
void WriteBack(IUIElement* control, std::string_view name, const Value& value);

// The param's text through the parser; a text the parser refuses is logged
// ("UI;<control>;Warning;<message>") and the default text parsed instead.
template <typename Parse>
auto PropertyOrDefault(IBOMObject* control, std::string_view name, std::wstring_view defaultText, Parse parse) {
  const std::wstring text = ParamWide(control, name, defaultText);
  try {
    return parse(name, text);
  } catch (const widgets::EPropertyError& error) {
    AppendInitErrorLogItems({"UI", control->GetName(), "Warning", error.what()});
    return parse(name, std::wstring(defaultText));
  }
}

// Raises EPropertyError for a text the parser refuses (a change refused before it is stored).
template <typename Parse>
void CheckProperty(std::string_view name, const Value& value, Parse parse) {
  if (!value.IsEmpty()) parse(name, value.ToWide());
}

// The alignment names "taLeftJustify", "taRightJustify", "taCenter".
widgets::TextAlign TextAlignFromText(std::string_view property, std::wstring_view text);

// The system's Unicode EDIT window procedure, noted when the kinds are registered (null
// before, or when the class is unknown).
WNDPROC UnicodeEditProcedure() noexcept;
void NoteUnicodeEditProcedure();

// MulDiv(value, ppi × UIFontSize, 768) with the ppi of the control's window.
int ScaledByUIFont(IBOMObject* control, int value);
// Whether the control's window is at 96 ppi and the UI font at 8 points.
bool UnscaledUI(IBOMObject* control);

// After a control wrote its param: the first of its writers from that param (other than a
// rename) whose target does not hold the written value as text, which the model refused.
// Null when every target took it.
RefPtr<IUIDataflow> RefusingWriter(IBOMObject* writers, std::string_view sourceParam, const std::wstring& written);
// Why the writer's target refused the value, in the model's words ("ExplainRefusal" with the
// target param and the value); empty when it gives none (a converter changed the value, say).
std::wstring RefusalReason(IUIDataflow* writer, const Value& written);
// The value the writer's target holds, for the control to show again.
Value HeldValue(IUIDataflow* writer);
// The first writer from the control's param whose target gives a reason for refusing the
// written value, with that reason; for writers whose converter changes the value, where the
// held and the written value cannot be compared. Empty when none refused.
struct Refusal {
  RefPtr<IUIDataflow> writer;
  std::wstring reason;
};
Refusal ExplainedRefusal(IBOMObject* writers, std::string_view sourceParam, const Value& written);
// Runs the control's readers into that param once more, so that it shows what the model holds.
void ReadAgain(IBOMObject* readers, std::string_view targetParam);

}  // namespace cadrelle::kinds

namespace cadrelle {
class TPopupMenu;
}

namespace cadrelle::kinds {
// Shows the popup's items at the screen point for the window and runs the chosen item's click
// once the menu closed.
void PopupAndDispatch(TPopupMenu& menu, HWND owner, POINT at);
}  // namespace cadrelle::kinds
