#pragma once
// A popup menu: shown with TrackPopupMenu for its window (WindowHandle), whose procedure hands
// the menu messages to the popup list (popup_list.h). Every popup is in the process's popup
// list from its creation to its destruction. Owner-drawn items (an image list or OwnerDraw) are
// drawn by the items themselves, sized at 96 DPI times the two scales given at creation.
// A popup is used on the thread that made it.
#include <windows.h>

#include <cstdint>

#include "support/graphics/font_brush.h"
#include "support/menus/menu.h"
#include "support/menus/menu_build.h"

namespace cadrelle {

enum class TPopupAlignment { paLeft, paRight, paCenter };
enum class TTrackButton { tbRightButton, tbLeftButton };
enum class TMenuAnimation { maLeftToRight, maRightToLeft, maTopToBottom, maBottomToTop, maNone };
// A set of TMenuAnimation.
using TMenuAnimations = std::uint32_t;
constexpr TMenuAnimations MenuAnimationBit(TMenuAnimation a) noexcept { return 1u << static_cast<unsigned>(a); }

class TPopupMenu : public TMenu {
 public:
  using NotifyEvent = TMenuItem::NotifyEvent;

  // fontScale multiplies the menu font's height and the menu metrics, spacingScale the
  // designed spacings of owner-drawn items. In the center's build the popup gets a window of
  // its own here (see menu_build.h).
  explicit TPopupMenu(TComponent* owner, double fontScale = 1.0, double spacingScale = 1.0);

  // Shows the menu at the screen point and returns when it closes; the chosen item comes back
  // to WindowHandle as WM_COMMAND. Property changes made since the last showing appear.
  virtual void Popup(int x, int y);
  // (-1, -1) until the first Popup.
  POINT PopupPoint() const noexcept { return popupPoint_; }

  TPopupAlignment Alignment() const noexcept { return alignment_; }
  void SetAlignment(TPopupAlignment value) noexcept { alignment_ = value; }
  bool AutoPopup() const noexcept { return autoPopup_; }
  void SetAutoPopup(bool value) noexcept { autoPopup_ = value; }
  TComponent* PopupComponent() const noexcept { return popupComponent_; }
  void SetPopupComponent(TComponent* value) noexcept { popupComponent_ = value; }
  TTrackButton TrackButton() const noexcept { return trackButton_; }
  void SetTrackButton(TTrackButton value) noexcept { trackButton_ = value; }
  TMenuAnimations MenuAnimation() const noexcept { return menuAnimation_; }
  void SetMenuAnimation(TMenuAnimations value) noexcept { menuAnimation_ = value; }
  // The root item's.
  int HelpContext() const noexcept { return Items()->HelpContext(); }
  void SetHelpContext(int value) noexcept { Items()->SetHelpContext(value); }
  double FontScale() const noexcept { return fontScale_; }
  double SpacingScale() const noexcept { return spacingScale_; }
  void SetOnPopup(NotifyEvent event) { onPopup_ = std::move(event); }

  // The menu font of the system (height times FontScale), read once and kept; the stock
  // system font when the metrics cannot be read.
  const TFont& MenuFont();
  // The thread that made the popup: only its windows' messages reach it.
  DWORD ThreadId() const noexcept { return threadId_; }

 protected:
  ~TPopupMenu() override;
  // Runs OnPopup; the root item's click (a sub-menu opening runs its own item's).
  virtual void DoPopup(TComponent& sender);

 private:
  friend class TPopupList;

  POINT popupPoint_{-1, -1};
  TPopupAlignment alignment_ = TPopupAlignment::paLeft;
  bool autoPopup_ = true;
  TComponent* popupComponent_ = nullptr;
  TTrackButton trackButton_ = TTrackButton::tbRightButton;
  TMenuAnimations menuAnimation_ = 0;
  NotifyEvent onPopup_;
  double fontScale_;
  double spacingScale_;
  bool menuFontMade_ = false;
  TFont menuFont_;
  DWORD threadId_;
  HWND ownWindow_ = nullptr;  // made for it by the popup list (center's build)
  IPopupWindowHost* ownWindowHost_ = nullptr;
};

}  // namespace cadrelle
