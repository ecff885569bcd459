#include "ui/widgets/forms/mail_links.h"

#include <windows.h>
#include <shellapi.h>

namespace cadrelle::widgets {
namespace {

std::function<void(const std::wstring&)> g_opener;

std::wstring EscapeMailText(const std::wstring& text) {
  std::wstring escaped;
  for (wchar_t c : text) {
    switch (c) {
      case L' ': escaped += L"%20"; break;
      case L'\r': escaped += L"%0D"; break;
      case L'\n': escaped += L"%0A"; break;
      case L'&': escaped += L"%26"; break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

}  // namespace

std::wstring NewsletterMailLink(bool unsubscribe) {
  return std::wstring(L"mailto:") + (unsubscribe ? kNewsletterUnsubscribeAddress : kNewsletterSubscribeAddress) +
         L"?Subject=" + (unsubscribe ? L"Unsubscribe:%20" : L"Subscribe:%20") + L"Cadrelle";
}

std::wstring RecommendationMailLink(const std::wstring& subject, const std::wstring& body) {
  return L"mailto:?Subject=" + EscapeMailText(subject) + L"&Body=" + EscapeMailText(body);
}

void OpenMailLink(const std::wstring& link) {
  if (g_opener) {
    g_opener(link);
    return;
  }
  ::ShellExecuteW(nullptr, L"open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void SetMailLinkOpener(std::function<void(const std::wstring&)> opener) { g_opener = std::move(opener); }

}  // namespace cadrelle::widgets
