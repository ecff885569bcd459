#include "ui/widgets/nav_style.h"

#include <algorithm>
#include <string>

#include "support/os/theme_bindings.h"
#include "support/text/brace_lists.h"
#include "support/windows/window_services.h"

namespace cadrelle::widgets {

namespace nav_style {

// Our own schemes: the system colours for the standard one, so that it follows the user's
// colours; fixed colours close to the three XP styles for the others.
constexpr NavColors kStandard{clBtnShadow, clWindow, clBtnShadow, clBtnFace, clWindow, clBtnText, clBtnShadow};
constexpr NavColors kBlue{RGB(0x2B, 0x5C, 0xB8), clWhite, RGB(0x00, 0x2D, 0x96), RGB(0xC4, 0xDA, 0xFA),
                          RGB(0xFB, 0xD6, 0x8A), clBlack, RGB(0x27, 0x49, 0x9C)};
constexpr NavColors kSilver{RGB(0x8A, 0x89, 0xA6), clWhite, RGB(0x6F, 0x6E, 0x94), RGB(0xE3, 0xE3, 0xEB),
                            RGB(0xFB, 0xD6, 0x8A), clBlack, RGB(0x8A, 0x89, 0xA6)};
constexpr NavColors kOlive{RGB(0x8C, 0x9E, 0x5A), clWhite, RGB(0x60, 0x77, 0x3F), RGB(0xEA, 0xEF, 0xD6),
                           RGB(0xFB, 0xD6, 0x8A), clBlack, RGB(0x8C, 0x9E, 0x5A)};

}  // namespace nav_style

const NavColors& NavThemeColors(NavTheme theme) noexcept {
  switch (theme) {
    case NavTheme::XPBlue: return nav_style::kBlue;
    case NavTheme::XPSilver: return nav_style::kSilver;
    case NavTheme::XPOlive: return nav_style::kOlive;
    case NavTheme::Standard: break;
  }
  return nav_style::kStandard;
}

NavTheme NavThemeOfVisualStyle(bool active, std::wstring_view style, std::wstring_view colorScheme) noexcept {
  if (!active) return NavTheme::Standard;
  if (SameTextAscii(style, L"Luna")) {
    if (SameTextAscii(colorScheme, L"Metallic")) return NavTheme::XPSilver;
    if (SameTextAscii(colorScheme, L"Homestead")) return NavTheme::XPOlive;
  }
  return NavTheme::XPBlue;
}

NavTheme CurrentNavTheme() {
  const ThemeFunctions& theme = ThemeApi();
  const bool active = ThemesAvailable() && theme.IsThemeActive && theme.IsThemeActive();
  std::wstring style, colour;
  if (!active || !GetVisualStyleName(style, colour)) return NavTheme::Standard;
  return NavThemeOfVisualStyle(true, style, colour);
}

NavStyleManager::NavStyleManager() {
  SetBounds(0, 0, 0, 0);
  SetVisible(false);
}

NavStyleManager::~NavStyleManager() {
  // A client told may unregister itself meanwhile: take the list first.
  std::vector<NavStyleClient*> clients;
  clients.swap(clients_);
  for (NavStyleClient* client : clients) client->NavStyleGone();
}

void NavStyleManager::SetTheme(NavTheme theme) {
  theme_ = theme;
  if (theme == NavTheme::XPBlue || theme == NavTheme::Standard) TakeFonts();
  NotifyClients();
}

void NavStyleManager::RefreshFonts() {
  TakeFonts();
  NotifyClients();
}

void NavStyleManager::TakeFonts() {
  FontDescription font = Font();
  font.size += 2;
  headerFont_ = font;
}

void NavStyleManager::AddClient(NavStyleClient* client) {
  if (client && std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void NavStyleManager::RemoveClient(NavStyleClient* client) noexcept {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

void NavStyleManager::NotifyClients() {
  const std::vector<NavStyleClient*> clients = clients_;
  for (NavStyleClient* client : clients) client->NavStyleChanged();
}

NavStyleLink::~NavStyleLink() {
  if (manager_) manager_->RemoveClient(this);
}

bool NavStyleLink::Set(NavStyleManager* manager) {
  if (manager == manager_) return false;
  if (manager_) manager_->RemoveClient(this);
  manager_ = manager;
  if (manager_) manager_->AddClient(this);
  changed_();
  return true;
}

void NavStyleLink::NavStyleGone() {
  manager_ = nullptr;
  changed_();
}

const NavColors& NavStyleLink::Colors() const noexcept {
  return manager_ ? manager_->Colors() : NavThemeColors(NavTheme::Standard);
}

FontDescription NavStyleLink::HeaderFont(const FontDescription& own) const {
  return manager_ && manager_->HeaderFont() ? *manager_->HeaderFont() : own;
}

}  // namespace cadrelle::widgets
