#include "ui/widgets/forms/regexp_test_form.h"

#include <algorithm>

#include "foundation/base/window_routines.h"
#include "foundation/integration/html_help.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/value/value.h"
#include "support/text/encoding.h"
#include "ui/widgets/forms/regexp_test.h"

namespace cadrelle::widgets {
namespace {

void Place(Widget& widget, WinWidget& parent, int left, int top, int width, int height) {
  widget.SetParent(&parent);
  widget.SetBounds(left, top, width, height);
}

}  // namespace

TRegexpTestForm::TRegexpTestForm(HWND parentWindow) : TBaseModalForm(parentWindow) {
  SetCaption(GetLanguageString(L"RETF_Caption", L"Test Regexp"));
  SetBounds(0, 0, 370, 338);
  panel2_.SetParent(this);
  panel2_.SetHeight(41);
  panel2_.SetAlign(Align::Bottom);
  panel1_.SetParent(this);
  panel1_.SetAlign(Align::Client);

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
  Place(okButton_, panel2_, 174, 8, 75, 25);
  okButton_.SetCaption(GetLanguageString(L"BC_OK", L"OK"));
  okButton_.SetModalResult(mrOk);
  okButton_.OnClick.Set([this](Widget&) { TakeResult(); });
  Place(cancelButton_, panel2_, 262, 8, 75, 25);
  cancelButton_.SetCaption(GetLanguageString(L"BC_Cancel", L"Cancel"));
  cancelButton_.SetModalResult(mrCancel);
  cancelButton_.SetCancel(true);
}

LRESULT TRegexpTestForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kBeforeShownMessage) {
    BeforeShown();
    return 0;
  }
  return TBaseModalForm::WndProc(message, wParam, lParam);
}

void TRegexpTestForm::BeforeShown() {
  IBOMObject* element = TagElement();
  if (!element) return;
  Value pattern;
  if (element->FindParam("InputRegexp", pattern) && !pattern.IsEmpty()) patternEdit_.SetText(pattern.ToWide());
  CenterWindow(Handle(), 0, ParentWindow());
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
