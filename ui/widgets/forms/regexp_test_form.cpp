#include "ui/widgets/forms/regexp_test_form.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/base/window_routines.h"
#include "foundation/integration/html_help.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/value/value.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "ui/widgets/forms/form_preferences.h"
#include "ui/widgets/forms/regexp_test.h"

namespace cadrelle::widgets {
namespace {

void Place(Widget& widget, WinWidget& parent, int left, int top, int width, int height) {
  widget.SetParent(&parent);
  widget.SetBounds(left, top, width, height);
}

}  // namespace

TRegexpTestForm::TRegexpTestForm(HWND parentWindow) : TSmallForm(parentWindow, 354, 299) {
  SetCaption(GetLanguageString(L"RETF_Caption", L"Test Regexp"));
  PlacePanels(panel1_, panel2_);

  Place(patternLabel_, panel1_, 8, 15, 50, 13);
  patternLabel_.SetCaption(GetLanguageString(L"RETF_Pattern", L"Pattern:"));
  Place(textLabel_, panel1_, 8, 39, 50, 13);
  textLabel_.SetCaption(GetLanguageString(L"RETF_Text", L"Text:"));
  Place(matchesLabel_, panel1_, 8, 82, 200, 13);
  matchesLabel_.SetCaption(GetLanguageString(L"RETF_Matches", L""));
  const Anchors wide = akLeft | akTop | akRight;
  Place(patternEdit_, panel1_, 62, 11, 283, 21);
  patternEdit_.SetAnchors(wide);
  Place(textEdit_, panel1_, 62, 35, 283, 21);
  textEdit_.SetAnchors(wide);
  Place(testButton_, panel1_, 262, 63, 75, 25);
  testButton_.SetCaption(GetLanguageString(L"RETF_Test", L"Test"));
  testButton_.SetAnchors(akTop | akRight);
  testButton_.SetDefault(true);
  testButton_.OnClick.Set([this](Widget&) { RunTest(); });
  Place(matches_, panel1_, 8, 101, 337, 146);
  matches_.SetAnchors(akLeft | akTop | akRight | akBottom);
  matches_.SetViewStyle(ViewStyle::vsReport);
  ListViewOptions options;
  options.readOnly = true;
  matches_.SetOptions(options);
  matches_.SetColumns({{GetLanguageString(L"RETF_MatchType", L"Match Type"), 106},
                       {GetLanguageString(L"RETF_Text", L"Text:"), 0}});

  Place(helpButton_, panel2_, 17, 8, 25, 25);
  helpButton_.SetCaption(L"?");
  helpButton_.OnClick.Set([this](Widget&) { ShowHelpTopic(HandleIfExists(), L"userinterface/test_regexp.htm"); });
  PlaceCommandButton(okButton_, panel2_, 174, GetLanguageString(L"BC_OK", L"OK"), mrOk);
  okButton_.OnClick.Set([this](Widget&) { TakeResult(); });
  PlaceCommandButton(cancelButton_, panel2_, 262, GetLanguageString(L"BC_Cancel", L"Cancel"), mrCancel);
  FinishSetUp();
  std::vector<std::pair<std::string, Value>> stored{{"Left", Value::Int32(0)},   {"Top", Value::Int32(0)},
                                                    {"Width", Value::Int32(0)},  {"Height", Value::Int32(0)},
                                                    {"Text", Value(std::wstring())}};
  for (int column = 1; column <= kColumnCount; ++column)
    stored.emplace_back("Width" + std::to_string(column), Value::Int32(0));
  stored.emplace_back("OriginalDPI", Value::Int32(96));
  stored.emplace_back("FontSize", Value::Int32(8));
  preferences_ = CreateFormPreferences("TRegexpTestForm", stored);
  OnClose.Set([this](Form&, CloseAction&) { StorePreferences(); });
}

void TRegexpTestForm::FitToTexts() {
  const SIZE m = LetterM();
  const SizeConstraints editMinimum{10 * m.cx, 0, m.cy, 0};
  patternEdit_.SetConstraints(editMinimum);
  textEdit_.SetConstraints(editMinimum);
  matches_.SetConstraints({0, 0, 3 * m.cy, 0});
  for (Label* label : {&patternLabel_, &textLabel_, &matchesLabel_}) {
    const SIZE text = label->MeasureCaption(0);
    label->SetBounds(label->Left(), label->Top(), text.cx, text.cy);
  }
  // The edits start right of the longer label and keep their right edges.
  const int editLeft = std::max(patternLabel_.Left() + patternLabel_.Width(), textLabel_.Left() + textLabel_.Width()) +
                       Scaled(5);
  for (EditBox* edit : {&patternEdit_, &textEdit_}) {
    const int right = edit->Left() + edit->Width();
    edit->SetBounds(editLeft, edit->Top(), right - editLeft, edit->Height());
  }
  const int testWidth = TextWidthWithMargin(testButton_, testButton_.Caption());
  testButton_.SetBounds(testButton_.Left() + testButton_.Width() - testWidth, testButton_.Top(), testWidth,
                        testButton_.Height());
  const int panel1Width = std::max(3 * patternLabel_.Left() + patternLabel_.Width() + editMinimum.minWidth,
                                   3 * textLabel_.Left() + textLabel_.Width() + editMinimum.minWidth);
  const int panel1Height =
      5 * patternEdit_.Top() + 2 * editMinimum.minHeight + testButton_.Height() + matches_.Constraints().minHeight;
  panel1_.SetConstraints({panel1Width, 0, panel1Height, 0});
  panel2_.SetConstraints(
      {4 * helpButton_.Left() + helpButton_.Width() + okButton_.Width() + cancelButton_.Width(), 0, 0, 0});
}

LRESULT TRegexpTestForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kBeforeShownMessage) {
    BeforeShown();
    return 0;
  }
  return TSmallForm::WndProc(message, wParam, lParam);
}

void TRegexpTestForm::BeforeShown() {
  IBOMObject* element = TagElement();
  if (!element) {
    CenterWindow(Handle(), 0, ParentWindow());
    return;
  }
  Value pattern;
  if (element->FindParam("InputRegexp", pattern) && !pattern.IsEmpty()) patternEdit_.SetText(pattern.ToWide());
  RestorePreferences(element);
}

void TRegexpTestForm::RestorePreferences(IBOMObject* element) {
  IBOMObject* stored = preferences_.get();
  auto number = [stored](const char* name, int fallback) {
    return stored->GetParamDef(name, Value::Int32(fallback)).ToInt32();
  };
  bool placed = false;
  if (LoadFormPreferences(element, stored) && number("OriginalDPI", 96) == FormDpi() &&
      number("FontSize", 8) == Font().size) {
    // Nothing was stored before the form closed once: a size of 0 is no place (the corner of
    // the screen) but the first opening.
    const int width = number("Width", 0), height = number("Height", 0);
    if (width > 0 && height > 0) {
      SetBounds(number("Left", 0), number("Top", 0), width, height);
      placed = true;
    }
    for (int column = 1; column <= kColumnCount; ++column)
      if (const int columnWidth = number(("Width" + std::to_string(column)).c_str(), 0); columnWidth > 0)
        matches_.SetColumnWidth(column - 1, columnWidth);
  }
  if (!placed) {
    CenterWindow(Handle(), 0, ParentWindow());
  } else if (const RECT bounds = BoundsRect(); !::MonitorFromRect(&bounds, MONITOR_DEFAULTTONULL)) {
    CenterWindow(Handle(), 0, ::GetDesktopWindow());
  }
  const std::wstring text = stored->GetParamDef("Text", Value(std::wstring())).ToWide();
  if (!text.empty()) textEdit_.SetText(AnsiToWide(HexToAnsiBytes(WideToAnsi(text))));
}

void TRegexpTestForm::StorePreferences() {
  IBOMObject* element = TagElement();
  IBOMObject* stored = preferences_.get();
  if (!element || !stored) return;
  stored->SetParam("Left", Value::Int32(Left()));
  stored->SetParam("Top", Value::Int32(Top()));
  stored->SetParam("Width", Value::Int32(Width()));
  stored->SetParam("Height", Value::Int32(Height()));
  stored->SetParam("Text", Value(AnsiToWide(AnsiBytesToHex(WideToAnsi(textEdit_.Text())))));
  for (int column = 1; column <= kColumnCount; ++column)
    stored->SetParam("Width" + std::to_string(column), Value::Int32(matches_.ColumnWidth(column - 1)));
  stored->SetParam("OriginalDPI", Value::Int32(FormDpi()));
  stored->SetParam("FontSize", Value::Int32(Font().size));
  SaveFormPreferences(element, stored);
}

void TRegexpTestForm::RunTest() {
  const std::wstring pattern = patternEdit_.Text();
  const RegexpTestOutcome outcome = TestRegexp(WideToAnsi(pattern), WideToAnsi(textEdit_.Text()));
  matches_.BeginUpdate();
  matches_.ClearItems();
  matches_.SetViewStyle(outcome.report ? ViewStyle::vsReport : ViewStyle::vsList);
  for (const RegexpTestRow& row : outcome.rows) matches_.AddItem(row.type, -1, {row.text});
  matches_.EndUpdate();
  if (outcome.errorOffset >= 0) {
    // The library counts bytes of the code page; the edit counts characters.
    const std::string bytes = WideToAnsi(pattern);
    const int characters = static_cast<int>(
        AnsiToWide(std::string_view(bytes).substr(0, std::min<std::size_t>(outcome.errorOffset, bytes.size()))).size());
    patternEdit_.SetFocus();
    patternEdit_.SetSelection(characters, 0);
  }
}

void TRegexpTestForm::TakeResult() {
  if (IBOMObject* element = TagElement()) element->SetParam("OutputRegexp", Value(patternEdit_.Text()));
}

}  // namespace cadrelle::widgets
