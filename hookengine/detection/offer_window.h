#pragma once
// The one road from the thread hooks to the rule dispatcher: every detection path hands a
// window here, and only windows of ordinary z-order bands and classes reach RegisterWindow.
#include <windows.h>

#include "hookengine/dispatcher/process_hook.h"

namespace cadrelle::hook {

void OfferWindow(HWND window, TExtensionReason reason, bool ignoreVisibility);

}  // namespace cadrelle::hook
