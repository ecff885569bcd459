#include "hookengine/detection/top_level_window.h"

#include "hookengine/messages/library_messages.h"
#include "support/windows/top_level_window.h"

namespace cadrelle::hook {

bool IsTopLevelAppWindow(HWND window) noexcept {
  return cadrelle::IsTopLevelAppWindow(window, ClassAtom(KnownClass::MessengerClient),
                                       ClassAtom(KnownClass::ConfigMessengerClient));
}

}  // namespace cadrelle::hook
