#include "ui/widgets/forms/mail_forms.h"

#include <algorithm>

#include "foundation/languages/multi_languages.h"
#include "ui/widgets/form_registry.h"
#include "ui/widgets/forms/mail_links.h"
#include "ui/widgets/forms/regexp_test_form.h"

namespace cadrelle::widgets {

TMailForm::TMailForm(HWND parentWindow, const std::wstring& caption, const std::wstring& info,
                     const std::wstring& cancelText)
    : TSmallForm(parentWindow, 391, 242) {
  SetCaption(caption);
  PlacePanels(mainPanel_, commandPanel_);
  infoMemo_.SetParent(&mainPanel_);
  infoMemo_.SetAlign(Align::Client);
  infoMemo_.SetReadOnly(true);
  infoMemo_.SetScrollBars(ScrollBars::Vertical);
  infoMemo_.SetText(info);
  PlaceCommandButton(okButton_, commandPanel_, 216, GetLanguageString(L"BC_OK", L"OK"), mrOk);
  okButton_.SetDefault(true);
  PlaceCommandButton(cancelButton_, commandPanel_, 304, cancelText, mrCancel);
}

void TMailForm::FitToTexts() {
  const SIZE m = LetterM();
  infoMemo_.SetConstraints({10 * m.cx, 0, 3 * m.cy, 0});
  const int rightGap = commandPanel_.ClientWidth() - (cancelButton_.Left() + cancelButton_.Width());
  commandPanel_.SetConstraints({3 * rightGap + okButton_.Width() + cancelButton_.Width(), 0, 0, 0});
}

TEmailNotificationsForm::TEmailNotificationsForm(HWND parentWindow)
    : TMailForm(parentWindow, GetLanguageString(L"EmailNotificationsForm_Caption", L"E-mail Notifications"),
                GetLanguageString(L"EmailNotificationsForm_Info",
                                  L"Subscribe to the %appname% newsletter to hear of new versions and tips first."),
                GetLanguageString(L"BC_Cancel", L"Cancel")) {
  options_.SetParent(&mainPanel_);
  options_.SetBounds(0, 146, 391, 55);
  options_.SetAlign(Align::Bottom);
  subscribe_.SetParent(&options_);
  subscribe_.SetBounds(8, 8, 360, 17);
  subscribe_.SetCaption(GetLanguageString(L"EmailNotificationsForm_SubscribeOption", L"Subscribe to the newsletter"));
  subscribe_.SetChecked(true);
  unsubscribe_.SetParent(&options_);
  unsubscribe_.SetBounds(8, 32, 360, 17);
  unsubscribe_.SetCaption(
      GetLanguageString(L"EmailNotificationsForm_UnsubscribeOption", L"Unsubscribe from the newsletter"));
  OkButton().OnClick.Set([this](Widget&) { OpenMailLink(NewsletterMailLink(unsubscribe_.Checked())); });
  SetHelpFile(L"userinterface/subscribe.htm");
  FinishSetUp();
}

void TEmailNotificationsForm::FitToTexts() {
  TMailForm::FitToTexts();
  int widest = 0;
  for (CheckButton* option : {&subscribe_, &unsubscribe_}) {
    option->SetWidth(TextWidthWithMargin(*option, option->Caption()));
    widest = std::max(widest, option->Width());
  }
  options_.SetConstraints(
      {widest + 2 * subscribe_.Left(), 0, 3 * subscribe_.Top() + subscribe_.Height() + unsubscribe_.Height(), 0});
}

TTellAFriendForm::TTellAFriendForm(HWND parentWindow)
    : TMailForm(parentWindow, GetLanguageString(L"TFF_Caption", L"Tell a Friend"),
                GetLanguageString(L"TFF_Info", L"Do you like %appname%? Tell a friend about it: press OK to write "
                                               L"a mail that recommends it."),
                GetLanguageString(L"TFF_LaterCommand", L"Later")) {
  OkButton().OnClick.Set([](Widget&) {
    const std::wstring subject = GetLanguageString(L"TFF_MessageSubject", L"A program you may like: %appname%");
    const std::wstring body = GetLanguageString(
        L"TFF_MessageBody", L"Hello,\r\n\r\nI use %appname% to keep my windows in order & think you may like it too.\r\n"
                            L"https://www.tarnwell.example/");
    OpenMailLink(RecommendationMailLink(subject, body));
  });
  SetHelpFile(L"userinterface/tell.htm");
  SetShowHint(true);
  FinishSetUp();
}

void RegisterSmallForms() {
  if (IsFormClassRegistered(L"TRegexpTestForm")) return;
  RegisterFormClass<TRegexpTestForm>(L"TRegexpTestForm");
  RegisterFormClass<TEmailNotificationsForm>(L"TEmailNotificationsForm");
  RegisterFormClass<TTellAFriendForm>(L"TTellAFriendForm");
}

}  // namespace cadrelle::widgets
