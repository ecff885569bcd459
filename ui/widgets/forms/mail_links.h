#pragma once
// The "mailto:" links of the newsletter and tell-a-friend forms, and how they are opened (the
// user's mail program; tests replace it).
#include <functional>
#include <string>

namespace cadrelle::widgets {

inline constexpr wchar_t kNewsletterSubscribeAddress[] = L"newsletter-subscribe@tarnwell.example";
inline constexpr wchar_t kNewsletterUnsubscribeAddress[] = L"newsletter-unsubscribe@tarnwell.example";

std::wstring NewsletterMailLink(bool unsubscribe);
// No recipient: the user fills it in. Blank, CR, LF and "&" of subject and body escaped.
std::wstring RecommendationMailLink(const std::wstring& subject, const std::wstring& body);

// Opens the link ("open", shown normally); a missing mail program is not reported.
void OpenMailLink(const std::wstring& link);
void SetMailLinkOpener(std::function<void(const std::wstring& link)> opener);

}  // namespace cadrelle::widgets
