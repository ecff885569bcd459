#include "hookengine/detection/offer_window.h"

#include "hookengine/detection/system_window_classes.h"
#include "hookengine/detection/window_tests.h"
#include "hookengine/messages/library_messages.h"
#include "support/os/host_switches.h"
#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"

namespace cadrelle::hook {
namespace {

// Windows of the desktop, of ordinary applications and of the few bands whose windows users
// work with; the shell's own bands (start menu, lock screen, ...) stay out.
bool BandPasses(HWND window) {
  if (!OSFlags().IsWin8OrGreater) return true;
  const int band = GetWindowBandDyn(window);
  bool passes = band == 1 || band == 2 || band == 4 || band == 16;
  if (band == 8) passes = OSFlags().IsWin10OrGreater && Host().HostIsApplicationFrameHost;
  if (passes && OSFlags().IsWin10OrGreater && (band == 1 || band == 2 || band == 16) &&
      IsWindowOfClass(window, KnownClass::CoreWindow))
    passes = false;
  return passes;
}

}  // namespace

void OfferWindow(HWND window, TExtensionReason reason, bool ignoreVisibility) {
  const RefPtr<IProcessHook> hook = CurrentProcessHook();
  if (!hook || !hook->IsActive()) return;
  if (reason != TExtensionReason::erCaptionChanged && hook->HasWindowExtender(window)) return;
  if (reason == TExtensionReason::erDefault && hook->IsWindowSettled(window)) return;
  if (!BandPasses(window)) return;
  wchar_t className[256];
  if (IsSystemWindowClass(ReadClassName(window, className))) return;
  hook->RegisterWindow(window, reason);
  if (hook->HasWindowParams(window)) hook->CheckVisibleWindow(window, ignoreVisibility);
}

}  // namespace cadrelle::hook
