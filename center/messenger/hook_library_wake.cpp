#include "center/messenger/hook_library_wake.h"

#include <windows.h>

#include "hookengine/messages/library_messages.h"
#include "support/os/product_names.h"

namespace cadrelle::center {

void WakeHookLibraries() noexcept {
  UINT message = ::RegisterWindowMessageW(kServiceMessageName);
  if (message == 0) message = kServiceMessageFallback;
  // Posted, never sent: a program that hangs costs the center nothing.
  ::PostMessageW(HWND_BROADCAST, message, hook::service::CenterStarted, 0);
}

}  // namespace cadrelle::center
