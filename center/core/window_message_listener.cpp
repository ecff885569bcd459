#include "center/core/window_message_listener.h"

#include <cstdio>
#include <exception>
#include <string>

#include "foundation/log/event_log.h"
#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle::center {
namespace {

std::string ListenerName(ICCWindowMessageListener* listener) {
  if (auto* object = dynamic_cast<IBOMObject*>(listener)) {
    try {
      return object->GetName();
    } catch (...) {
    }
  }
  return {};
}

void LogListenerException(UINT message, ICCWindowMessageListener* listener, const std::string& what) noexcept {
  try {
    if (!IsEventLoggerEnabled()) return;
    char number[16];
    std::snprintf(number, sizeof number, "$%04X", message);
    AppendInitErrorLogItems({"ControlCenter", "TCCApp", "Exception", what, "NotifyWindowMessageListeners", number,
                             ListenerName(listener)});
  } catch (...) {
    // A failing log line must not stop the other listeners.
  }
}

}  // namespace

void WindowMessageListeners::Add(RefPtr<ICCWindowMessageListener> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void WindowMessageListeners::Remove(const ICCWindowMessageListener* listener) {
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
    if (it->get() == listener) {
      listeners_.erase(std::next(it).base());
      return;
    }
  }
}

void WindowMessageListeners::Notify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (listeners_.empty()) return;
  // A listener may add or remove listeners (itself included) while it runs.
  const std::vector<RefPtr<ICCWindowMessageListener>> snapshot = listeners_;
  for (const auto& listener : snapshot) {
    try {
      listener->WindowMessage(message, wParam, lParam, result);
    } catch (const std::exception& e) {
      LogListenerException(message, listener.get(), e.what());
    } catch (...) {
      LogListenerException(message, listener.get(), "unknown exception");
    }
  }
}

}  // namespace cadrelle::center
