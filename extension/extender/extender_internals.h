#pragma once
// Pieces of the extender's state that only its own files see.
#include <windows.h>

#include <memory>
#include <vector>

#include "extension/extender/size_move_tooltip.h"
#include "extension/extender/window_extender.h"
#include "hookengine/subclass/window_hook.h"
#include "support/os/dpi_awareness.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {

// A subclassed child: its hook and its handlers in registration order (one registered twice
// runs twice).
struct TWindowExtender::ChildRecord {
  std::unique_ptr<TWHook> hook;
  std::vector<RefPtr<IChildMessageHandler>> handlers;
};

struct TWindowExtender::ImmersiveIconState {
  // The icons the window had before the extender gave it the package's (given back at detach).
  HICON ownBig = nullptr;
  HICON ownSmall = nullptr;
  bool bigSet = false;
  bool smallSet = false;
  // Icons the extender made (the shared default icon is never owned).
  win::Icon madeBig;
  win::Icon madeSmall;
};

// The thread's per-monitor DPI context for the length of a call.
class PerMonitorDpiScope {
 public:
  PerMonitorDpiScope() noexcept { EnterPerMonitorV2Dpi(&previous_); }
  ~PerMonitorDpiScope() { RestoreThreadDpiContext(previous_); }
  PerMonitorDpiScope(const PerMonitorDpiScope&) = delete;
  PerMonitorDpiScope& operator=(const PerMonitorDpiScope&) = delete;

 private:
  DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

}  // namespace cadrelle::hook
