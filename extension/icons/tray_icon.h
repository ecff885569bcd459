#pragma once
// The notification-area icon of a hidden window. The hooked process adds it for the window
// itself: the icon's window is the hidden window, its id the next of a process-wide counter
// (the first icon of a process gets 1), its callback message "TrayIcon_" + the product GUID,
// so clicks arrive in the window's procedure and reach the icon through the action's
// handling of the window's messages.
//
// States: not shown -> shown (the add succeeded) -> hiding (removal started, clicks ignored)
// -> not shown. In explorer.exe the removal runs on a library thread and ends with
// ServiceMessage 7 (lParam the id) to the window; elsewhere it ends at once.
#include <windows.h>

#include <cstdint>

#include "extension/icons/minimized_icon.h"

namespace cadrelle::hook {

class TTrayIcon : public TMinimizedIcon {
 public:
  TTrayIcon() noexcept;

  void Show() override;
  void Hide() override;
  bool BeforeMessage(TMessage& message) override;
  void AfterMessage(TMessage& message, bool beforeHandled) override;

  UINT Id() const noexcept { return id_; }
  bool NoTrayIcon() const noexcept { return noTrayIcon_; }
  // Suppresses the icon ("nothing"); suppressing hides it first.
  void SetNoTrayIcon(bool value);

 private:
  const UINT id_;
  bool noTrayIcon_ = false;
  bool isHiding_ = false;
};

// Removes the icon, trying up to six times; true on success.
bool RemoveNotifyIconWithRetries(HWND window, UINT id) noexcept;

}  // namespace cadrelle::hook
