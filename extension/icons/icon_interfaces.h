#pragma once
// The contract between the minimize action and the icons that stand in for its hidden window
// (the notification-area icon and the screen-edge icon): the icon asks its owner, the action,
// for the window, its icons and its menu, and tells it of clicks; the owner drives the icon
// through Init, Show, Hide, Done and the window's messages.
#include <windows.h>

#include <string_view>

#include "hookengine/framework/message_handler.h"
#include "support/objects/ref_ptr.h"

namespace cadrelle::hook {

class IIconOwner : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{75B3D501-F4B0-4D4A-856B-E928934AF49F}";
  virtual HWND MainWnd() = 0;
  // The window's rectangle when it was last hidden or attached.
  virtual RECT MainWndRect() = 0;
  // 0 normal, 1 minimized, 2 maximized: the state the window was hidden in.
  virtual int MainWndState() = 0;
  // Hides the window into the icon of the mode ("tray" or "edge") / brings it back.
  virtual void IconicModeOn(std::string_view mode) = 0;
  virtual void IconicModeOff() = 0;
  // The window is hidden by the action.
  virtual bool IsIconic() = 0;
  // The icon's context menu at the screen point.
  virtual void PopupMenu(int x, int y, bool showTransparency) = 0;
  // A click on the icon of the context ("tray", "edge").
  virtual void LeftMouseClick(std::string_view context, bool keepVisible) = 0;
  // New copies of the small and large icon to show; the caller destroys them.
  virtual HICON GetIcon() = 0;
  virtual HICON GetLargeIcon() = 0;
  virtual void SaveParamsToRegistry() = 0;
  // The left button went down on the icon (true), or its click was handled (false).
  virtual void SetIconCaptured(bool value) = 0;
};

// An icon that stands in for a hidden window. It sees the window's messages through its
// owner's message handling.
class IIcon : public virtual IMessageHandler {
 public:
  static constexpr std::string_view kIID = "{D683EB37-3658-4176-8946-FA776F2D6084}";
  virtual void Init(const RefPtr<IIconOwner>& owner) = 0;
  // Hidden, the owner and the icon dropped.
  virtual void Done() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // A permanent icon follows the window's visibility.
  virtual void CheckPermanencyState(bool show) = 0;
  virtual bool PermanentIcon() const = 0;
  virtual void SetPermanentIcon(bool value) = 0;
  virtual bool UseDoubleClick() const = 0;
  virtual void SetUseDoubleClick(bool value) = 0;
  // Shown now (for a notification-area icon: added and not yet known to be removed).
  virtual bool IconShown() const = 0;
};

}  // namespace cadrelle::hook
