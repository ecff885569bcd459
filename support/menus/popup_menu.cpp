#include "support/menus/popup_menu.h"

#include <cmath>

#include "support/menus/menu_metrics.h"
#include "support/menus/popup_list.h"

namespace cadrelle {

TPopupMenu::TPopupMenu(TComponent* owner, double fontScale, double spacingScale)
    : TMenu(owner), fontScale_(fontScale), spacingScale_(spacingScale), threadId_(::GetCurrentThreadId()) {
  Items()->SetOnClick([this](TComponent& sender) { DoPopup(sender); });
  if (TPopupList* list = PopupList()) list->Add(*this);
}

TPopupMenu::~TPopupMenu() {
  if (TPopupList* list = PopupList()) list->Remove(*this);
}

void TPopupMenu::DoPopup(TComponent& sender) {
  if (!onPopup_) return;
  const NotifyEvent handler = onPopup_;
  handler(sender);
}

void TPopupMenu::Popup(int x, int y) {
  popupPoint_ = POINT{x, y};
  DoPopup(*this);
  TMenuItem* root = Items();
  root->AssignAutoHotkeys(false);
  root->ReduceSeparators(false);
  root->RefillMenuHandle();
  ReapplyRightToLeft();
  UINT flags = 0;
  switch (alignment_) {
    case TPopupAlignment::paLeft: flags |= TPM_LEFTALIGN; break;
    case TPopupAlignment::paRight: flags |= TPM_RIGHTALIGN; break;
    case TPopupAlignment::paCenter: flags |= TPM_CENTERALIGN; break;
  }
  flags |= trackButton_ == TTrackButton::tbLeftButton ? TPM_LEFTBUTTON : TPM_RIGHTBUTTON;
  // The animation set in the order of TPM_HORPOSANIMATION .. TPM_NOANIMATION.
  if (NewerMenus()) flags |= (menuAnimation_ & 0x1F) << 10;
  // A failure (no window, no entries) is not reported: the menu simply does not show.
  ::TrackPopupMenu(root->Handle(), flags, x, y, 0, WindowHandle(), nullptr);
}

const TFont& TPopupMenu::MenuFont() {
  if (!menuFontMade_) {
    menuFontMade_ = true;
    NONCLIENTMETRICSW metrics;
    if (ReadNonClientMetrics(metrics)) {
      LOGFONTW font = metrics.lfMenuFont;
      font.lfHeight = static_cast<LONG>(std::lround(font.lfHeight * fontScale_));
      menuFont_.SetLogFont(font);
    } else {
      menuFont_.AssignHandle(static_cast<HFONT>(::GetStockObject(SYSTEM_FONT)));
    }
  }
  return menuFont_;
}

}  // namespace cadrelle
