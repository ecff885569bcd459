#pragma once
// What the histories need of the window layer, which is not part of the window-free core: the
// UI-context text of a window (which page, which node, which control is active), applying such
// a text back, telling whether an element is a window, the element a window edits, and the
// event log. The defaults let the histories run without windows: a window captures an empty
// context and applies nothing, every element may serve as a window, and a window's edited
// element is its param "UIElement". The control layer installs its own at start-up; tests
// install fixed ones and call ResetUIContextServices().
#include <functional>
#include <string>
#include <string_view>

#include "foundation/value/ref_ptr.h"

namespace cadrelle {

class IBOMObject;
class IUIElement;

struct UIContextServices {
  // The context text of the window; controlsOnly leaves out the active control.
  std::function<std::string(IUIElement* window, bool controlsOnly)> captureContext;
  std::function<void(IUIElement* window, std::string_view context)> applyContext;
  // The object as a window, null when it is none.
  std::function<RefPtr<IUIElement>(IBOMObject* object)> asWindow;
  // The element the window edits (its transaction shadow when it has one), null when unbound.
  std::function<RefPtr<IUIElement>(IUIElement* window)> windowElement;
  // One event-log line made of the fields joined by ";"; writes only while event logging is on.
  std::function<void(std::string_view line)> logEvent;
};

// The process's services (main thread only).
UIContextServices& GetUIContextServices();
// Puts every service back to its default.
void ResetUIContextServices();

}  // namespace cadrelle
