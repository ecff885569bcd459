#include "ui/controls/kinds/edit_kinds.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cwchar>

#include "foundation/icons/icon_descriptions.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/objectmodel/object_names.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/core/converters/converter_services.h"
#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/error_report.h"

namespace cadrelle {

namespace edit_kinds {

wchar_t DecimalSeparator() {
  const auto& services = GetConverterServices();
  return services.decimalSeparator ? services.decimalSeparator() : L'.';
}

// What a number text of the edit stands for.
enum class NumberRead { Number, NotANumber, OutOfRange };

// A whole number that the 32-bit param holds (made positive first when negatives are not
// allowed); beyond it the text is out of range, never wrapped into another number.
NumberRead ReadInteger(const std::wstring& text, bool negatives, int32_t& value) {
  wchar_t* end = nullptr;
  errno = 0;
  long long parsed = std::wcstoll(text.c_str(), &end, 10);
  if (text.empty() || !end || *end != L'\0') return NumberRead::NotANumber;
  if (errno == ERANGE) return NumberRead::OutOfRange;
  if (!negatives && parsed < 0) parsed = -parsed;
  if (parsed < INT32_MIN || parsed > INT32_MAX) return NumberRead::OutOfRange;
  value = static_cast<int32_t>(parsed);
  return NumberRead::Number;
}

// A finite number only: "nan", "inf" and a number too large for a double ("1e999") are no
// value a setting can hold.
NumberRead ReadFloating(const std::wstring& text, double& value) {
  wchar_t* end = nullptr;
  errno = 0;
  const double parsed = std::wcstod(text.c_str(), &end);
  if (text.empty() || !end || *end != L'\0') return NumberRead::NotANumber;
  if (!std::isfinite(parsed) || (errno == ERANGE && std::fabs(parsed) > 1.0)) return NumberRead::OutOfRange;
  value = parsed;
  return NumberRead::Number;
}

// Texts that are a number on its way: nothing is written yet.
bool StillTyping(const std::wstring& text, EditMode mode, bool negatives) {
  if (text.empty()) return true;
  if (negatives && (text == L"-" || text == L"-0")) return true;
  if (mode == EditMode::FloatingPoint) {
    if (text == L"0." || text == L"0,") return true;
    if (negatives && (text == L"-0." || text == L"-0,")) return true;
  }
  return false;
}

bool Refused(wchar_t key, std::wstring_view refused) { return refused.find(key) != std::wstring_view::npos; }

// The element a writer of the edit renames with its text: the target of a flow from "Caption"
// into "name"; null when there is none (or it is not bound).
RefPtr<IBOMObject> RenamedElement(IBOMObject* writers) {
  RefPtr<IBOMCollection> flows = writers ? writers->GetContent() : nullptr;
  for (int i = 0; flows && i < flows->Count(); ++i) {
    RefPtr<IUIDataflow> flow = flows->GetItemI(i).Query<IUIDataflow>();
    if (!flow || !SameNameNoCase(ParamText(flow.get(), "TargetParam", ""), "name") ||
        ParamText(flow.get(), "SourceParam", "") != "Caption")
      continue;
    if (RefPtr<IBOMObject> target = flow->GetTarget()) return target;
  }
  return nullptr;
}

// A language text with its "%s" filled in: the only directive it has (a translation cannot make
// the text read memory). The text as written ("%%s") stays so while no language is loaded.
std::wstring Filled(const wchar_t* id, const wchar_t* defaultText, const std::wstring& value) {
  std::wstring text = GetLanguageString(id, defaultText);
  std::size_t at = text.find(L"%s");
  if (at == std::wstring::npos) return text;
  const std::size_t from = at > 0 && text[at - 1] == L'%' ? at - 1 : at;
  text.replace(from, at + 2 - from, value);
  return text;
}

// Whether another item of the element's list (content or children) has the name, in any case.
bool SiblingHasName(IBOMObject* element, const std::string& name) {
  RefPtr<IBOMObjectSlave> item = RefPtr<IBOMObject>(element).Query<IBOMObjectSlave>();
  RefPtr<IBOMObjectOwner> owner = item ? item->GetOwner() : nullptr;
  if (!owner) return false;
  for (const RefPtr<IBOMCollection>& list : {owner->GetContent(), owner->GetChildren()})
    if (list && list->IndexOf(name) >= 0 && list->GetItemByName(name).get() != element) return true;
  return false;
}

// Why the element did not take the typed name (its list refuses an empty name, another item's
// in any case, and the item's own in another case); empty when it took it, or when nothing
// shows why not.
std::wstring RefusalText(IBOMObject* element, const std::wstring& typed) {
  if (!element) return {};
  // Names are kept as the object model keeps every text.
  const std::string current = element->GetName();
  const std::string name = Value::Wide(typed).ToAnsi();
  if (current == name) return {};
  if (typed.empty()) return GetLanguageString(L"ED_NameEmpty", L"A name cannot be empty.");
  if (SameNameNoCase(current, name))
    return Filled(L"ED_NameCaseOnly", L"The name stays \"%%s\": a change of letter case alone is not taken.",
                  AnsiToWide(current));
  if (SiblingHasName(element, name))
    return Filled(L"ED_NameTaken", L"The name \"%%s\" is taken: each item of this list needs a name of its own.", typed);
  return {};
}

}  // namespace edit_kinds

using namespace edit_kinds;

void TUIEditControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "edit";
  AddParam("Alignment", Value::Wide(L"taLeftJustify"), kParamPersistable);
  AddParam("AcceptUndefined", Value::Bool(true), 0);
  editMode_ = EditMode::FreeText;
  negativeAllowed_ = false;
  writingBack_ = false;
}

std::unique_ptr<widgets::Widget> TUIEditControl::CreateControl() { return std::make_unique<widgets::EditBox>(); }

bool TUIEditControl::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                       IBOMObject* sender) {
  if (name == "Alignment" && ExistingControl()) kinds::CheckProperty(name, newValue, kinds::TextAlignFromText);
  return TUIControl::VerifyParamChange(name, oldValue, newValue, sender);
}

void TUIEditControl::SetupControl() {
  TUIControl::SetupControl();
  widgets::EditBox& edit = *Edit();
  const bool autoSize = ParamBool(this, "AutoSize", false);
  edit.SetReadOnly(ParamBool(this, "ReadOnly", false));
  PushParam("Caption");
  PushParam("Hint");
  edit.OnChange.Set([this](widgets::EditBox&) { EditChanged(); });
  edit.OnKeyPress.Set([this](widgets::EditBox&, wchar_t& key) { FilterKey(key); });
  edit.OnExit.Set([this](widgets::EditBox&) {
    // Once the user leaves, the text shows the stored number in its normal form.
    if (editMode_ == EditMode::Integers || editMode_ == EditMode::FloatingPoint) PushParam("Caption");
    DropRefusedName();
  });
  if (HasParam("AllowDragDrop")) edit.Handle();
  if (autoSize) {
    SetHeight(edit.AutoHeight());
    SetMinHeight(GetHeight());
    SetMaxHeight(GetHeight());
  }
  for (const char* name : {"IntegersOnly", "FloatingPoint", "NegativeAllowed", "Alignment", "FilePath", "FileName",
                           "FilePathWithWildcards", "BOMCompatibleName"})
    PushParam(name);
}

std::wstring TUIEditControl::NumberText(const Value& value) const {
  if (value.IsEmpty()) return {};
  if (value.IsText() || editMode_ != EditMode::FloatingPoint) return value.ToWide();
  wchar_t buffer[64];
  std::swprintf(buffer, 64, L"%.15g", value.ToDouble());
  std::wstring text = buffer;
  for (wchar_t& c : text)
    if (c == L'.') c = DecimalSeparator();
  return text;
}

void TUIEditControl::ShowText(const std::wstring& text) {
  widgets::EditBox& edit = *Edit();
  widgets::EventSlot<widgets::EditBox&>::Mute mute(edit.OnChange);
  edit.SetText(text);
}

void TUIEditControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  widgets::EditBox* edit = Edit();
  const bool numeric = editMode_ == EditMode::Integers || editMode_ == EditMode::FloatingPoint;
  if (name == "Caption" && edit) {
    if (numeric) ShowText(NumberText(newValue));
    {
      // The base gives the widget the caption: not a change of the user's.
      widgets::EventSlot<widgets::EditBox&>::Mute mute(edit->OnChange);
      TUIElement::ParamChanged(name, oldValue, newValue);
    }
    // A wide build's EDIT windows are Unicode already: "Unicode" takes the same road.
    if (!numeric && !writingBack_) ShowText(newValue.IsEmpty() ? std::wstring() : newValue.ToWide());
    return;
  }
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (!edit) return;
  const bool on = kinds::BoolOf(newValue);
  if (SameNameNoCase(name, "Enabled") || SameNameNoCase(name, "ParentEnabled")) {
    edit->SetColor(edit->Enabled() ? clWindow : clBtnFace);
  } else if (name == "IntegersOnly") {
    if (on) {
      editMode_ = EditMode::Integers;
      SetParam("Alignment", Value::Wide(L"taRightJustify"));
    }
  } else if (name == "FloatingPoint") {
    if (on) editMode_ = EditMode::FloatingPoint;
  } else if (name == "FilePath") {
    if (on) editMode_ = EditMode::FilePath;
  } else if (name == "FileName") {
    if (on) editMode_ = EditMode::FileName;
  } else if (name == "FilePathWithWildcards") {
    if (on) editMode_ = EditMode::FilePathWithWildcards;
  } else if (name == "BOMCompatibleName") {
    if (on) editMode_ = EditMode::ObjectModelName;
  } else if (name == "NegativeAllowed") {
    negativeAllowed_ = on;
  } else if (name == "Alignment") {
    edit->SetAlignment(kinds::PropertyOrDefault(this, name, L"taLeftJustify", kinds::TextAlignFromText));
  } else if (name == "ReadOnly") {
    edit->SetReadOnly(on);
  }
}

void TUIEditControl::EditChanged() { WriteText(); }

void TUIEditControl::WriteText() {
  widgets::EditBox* edit = Edit();
  if (!edit) return;
  kinds::UndoGroup group(this);
  std::wstring text = edit->Text();
  if (editMode_ != EditMode::Integers && editMode_ != EditMode::FloatingPoint) {
    if (editMode_ == EditMode::ObjectModelName && text.find(L'/') != std::wstring::npos) {
      // The object model separates paths with "/": a pasted one becomes "\".
      const int caret = edit->SelStart();
      for (wchar_t& c : text)
        if (c == L'/') c = L'\\';
      ShowText(text);
      edit->SetSelection(caret, 0);
    }
    writingBack_ = true;
    try {
      SetParam("Caption", Value::Wide(text));
    } catch (...) {
      writingBack_ = false;
      throw;
    }
    writingBack_ = false;
    TellRefusedName(text);
    return;
  }
  if (StillTyping(text, editMode_, negativeAllowed_)) {
    refusalTip_.Hide();
    return;
  }
  if (editMode_ == EditMode::Integers) {
    int32_t value = 0;
    // A text that is no number at all is 0; one out of range is refused and said, and the
    // setting keeps its value.
    if (ReadInteger(text, negativeAllowed_, value) == NumberRead::OutOfRange) {
      TellRefusedNumber();
      return;
    }
    refusalTip_.Hide();
    SetParam("Caption", Value::Int32(value));
    return;
  }
  // Either separator the user typed reads as the locale's; parsed in the C form.
  std::wstring parsed = text;
  for (wchar_t& c : parsed)
    if (c == L'.' || c == L',' || c == DecimalSeparator()) c = L'.';
  double number = 0;
  if (ReadFloating(parsed, number) == NumberRead::OutOfRange) {
    TellRefusedNumber();
    return;
  }
  refusalTip_.Hide();
  if (!negativeAllowed_ && !(number >= 0)) number = -number;
  const int caret = edit->SelStart();
  const bool atEnd = caret >= static_cast<int>(text.size());
  SetParam("Caption", Value::Double(number));
  const int length = static_cast<int>(edit->Text().size());
  edit->SetSelection(atEnd ? length : std::min(caret, length), 0);
}

void TUIEditControl::TellRefusedName(const std::wstring& typed) {
  widgets::EditBox* edit = Edit();
  refusedWriter_.reset();
  std::wstring why = RefusalText(RenamedElement(Writers().get()).get(), typed);
  std::wstring title = GetLanguageString(L"ED_NameRefused_Title", L"Name not changed");
  if (why.empty()) {
    // Another value the model refused (a pattern that does not compile), said in its words.
    if (RefPtr<IUIDataflow> writer = kinds::RefusingWriter(Writers().get(), "Caption", typed)) {
      why = kinds::RefusalReason(writer.get(), Value::Wide(typed));
      if (!why.empty()) refusedWriter_ = writer;
      title = GetLanguageString(L"ED_ValueRefused_Title", L"Not taken");
    }
  }
  if (why.empty() || !edit || !edit->HandleAllocated()) {
    refusalTip_.Hide();
    return;
  }
  refusalTip_.Show(edit->HandleIfExists(), title, why);
}

void TUIEditControl::TellRefusedNumber() {
  widgets::EditBox* edit = Edit();
  if (!edit || !edit->HandleAllocated()) return;
  const std::wstring why =
      editMode_ == EditMode::Integers
          ? (negativeAllowed_ ? GetLanguageString(L"ED_IntegerRange", L"A whole number from -2147483648 to 2147483647.")
                              : GetLanguageString(L"ED_PositiveIntegerRange", L"A whole number up to 2147483647."))
          : GetLanguageString(L"ED_FloatRange", L"A number with at most 308 digits before the decimal separator.");
  refusalTip_.Show(edit->HandleIfExists(), GetLanguageString(L"ED_NumberRefused_Title", L"Number not taken"), why);
}

void TUIEditControl::DropRefusedName() {
  const RefPtr<IUIDataflow> refused = std::move(refusedWriter_);
  refusedWriter_.reset();
  if (!refusalTip_.Shown()) return;
  refusalTip_.Hide();
  // A refused number: the edit shows the stored one again (its exit handler pushes it).
  if (editMode_ == EditMode::Integers || editMode_ == EditMode::FloatingPoint) return;
  // The edit shows the value the element kept; writing it back changes nothing there.
  if (refused) {
    const Value held = kinds::HeldValue(refused.get());
    SetParam("Caption", Value::Wide(held.IsEmpty() ? std::wstring() : held.ToWide()));
  } else if (RefPtr<IBOMObject> element = RenamedElement(Writers().get())) {
    SetParam("Caption", Value::Wide(AnsiToWide(element->GetName())));
  }
}

void TUIEditControl::DestroyControl() {
  // The tip belongs to the edit's window, which goes now.
  refusalTip_.Hide();
  TUIControl::DestroyControl();
}

void TUIEditControl::FilterKey(wchar_t& key) {
  if (key < 32) return;
  const widgets::EditBox* edit = Edit();
  switch (editMode_) {
    case EditMode::Integers:
    case EditMode::FloatingPoint: {
      if (key >= L'0' && key <= L'9') return;
      if (key == L'-' && negativeAllowed_ && edit && edit->SelStart() == 0) return;
      if (editMode_ == EditMode::FloatingPoint && (key == L'.' || key == L',') && edit &&
          edit->Text().find_first_of(L".,") == std::wstring::npos)
        return;
      key = 0;
      return;
    }
    case EditMode::FilePath:
      if (Refused(key, L"\"*/<>?|")) key = 0;
      return;
    case EditMode::FileName:
      if (Refused(key, L"\"*/:<>?\\|")) key = 0;
      return;
    case EditMode::FilePathWithWildcards:
      if (Refused(key, L"\"/<>|")) key = 0;
      return;
    case EditMode::ObjectModelName:
      if (key == L'/') key = L'\\';
      return;
    case EditMode::FreeText:
      return;
  }
}

void TUIEditControl::ResetDisplayedValue() {
  if (Edit()) ShowText(std::wstring());
}

void TUIEditControl::ScaleControl(int numerator, int denominator) {
  TUIControl::ScaleControl(numerator, denominator);
  for (const char* name : {"MinWidth", "MinHeight"}) {
    int value = GetInt(name);
    ScaleIntValue(value, numerator, denominator);
    SetParam(name, Value::Int32(value));
  }
}

// ------------------------------------------------------------------ incremental search edit

void TUIIncrementalSearchEditControl::Initialize() {
  TUIEditControl::Initialize();
  typeName_ = "incrementalsearchedit";
  AddParam("IconValue", Value::Wide(std::wstring()), kParamPersistable);
}

std::unique_ptr<widgets::Widget> TUIIncrementalSearchEditControl::CreateControl() {
  auto edit = std::make_unique<widgets::EditBox>();
  edit->OnTimer.Set([this](widgets::EditBox&, UINT_PTR id) {
    if (id == kSearchTimerId) widgets::Guarded("search edit timer", [this] { TimerFired(); });
  });
  return edit;
}

void TUIIncrementalSearchEditControl::SetupControl() {
  TUIEditControl::SetupControl();
  PushParam("IconValue");
}

void TUIIncrementalSearchEditControl::DestroyControl() {
  if (widgets::EditBox* edit = Edit(); edit && edit->HandleAllocated())
    ::KillTimer(edit->HandleIfExists(), kSearchTimerId);
  TUIEditControl::DestroyControl();
}

void TUIIncrementalSearchEditControl::SetOwner(IBOMObjectOwner* owner) {
  TUIEditControl::SetOwner(owner);
  if (!IsAttached()) return;
  auto command = [this](std::string_view name) -> RefPtr<IUICommand> {
    const std::string path = ParamText(this, name, kUndefinedName);
    if (path.empty() || path == kUndefinedName) return nullptr;
    RefPtr<IBOMObject> found = FindByPath(path);
    return found ? found.Query<IUICommand>() : nullptr;
  };
  showSearchPage_ = command("ShowSearchPageCommand");
  hideSearchPage_ = command("HideSearchPageCommand");
}

void TUIIncrementalSearchEditControl::ClearOwner() {
  showSearchPage_.reset();
  hideSearchPage_.reset();
  TUIEditControl::ClearOwner();
}

void TUIIncrementalSearchEditControl::ParamChanged(std::string_view name, const Value& oldValue,
                                                   const Value& newValue) {
  TUIEditControl::ParamChanged(name, oldValue, newValue);
  if (name != "IconValue" || !Edit()) return;
  const std::string text = newValue.IsEmpty() ? std::string() : newValue.ToAnsi();
  // The loaded icon belongs to the cache; the edit keeps a copy of its own.
  Edit()->SetIcon(text.empty() ? nullptr : LoadNamedIcon(text, "", true));
}

void TUIIncrementalSearchEditControl::EditChanged() {
  // Nothing is written while the user types: the timer starts over.
  HWND window = Edit() ? Edit()->HandleIfExists() : nullptr;
  if (!window) return;
  ::KillTimer(window, kSearchTimerId);
  ::SetTimer(window, kSearchTimerId, kSearchDelayMs, nullptr);
}

void TUIIncrementalSearchEditControl::TimerFired() {
  widgets::EditBox* edit = Edit();
  if (!edit) return;
  ::KillTimer(edit->HandleIfExists(), kSearchTimerId);
  WriteText();
  if (RefPtr<IUICommand> command = edit->Text().empty() ? hideSearchPage_ : showSearchPage_) command->Execute();
}

void TUIIncrementalSearchEditControl::FilterKey(wchar_t& key) {
  TUIEditControl::FilterKey(key);
  if (key != L'\r') return;
  key = 0;
  if (Edit() && !Edit()->Text().empty() && showSearchPage_) showSearchPage_->Execute();
}

}  // namespace cadrelle
