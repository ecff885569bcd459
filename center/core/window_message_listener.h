#pragma once
// Plug-ins that want the messages of the center's handler window register a listener with the
// application object. Every message of the window, after the window's own handling, goes to
// every listener in registration order; WM_DESTROY and the merge request of the shell center
// go to none.
#include <windows.h>

#include <string_view>
#include <vector>

#include "support/objects/ref_ptr.h"

namespace cadrelle::center {

class ICCWindowMessageListener : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{5B7D0E0C-6A63-4D87-9C0B-3E2A3C8D4F11}";
  // result holds the window's answer so far; a listener may change it.
  virtual void WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
};

// The registered listeners, in order. Used on the handler window's thread only.
class WindowMessageListeners {
 public:
  void Add(RefPtr<ICCWindowMessageListener> listener);
  // Removes the last registration of the listener.
  void Remove(const ICCWindowMessageListener* listener);
  void Clear() noexcept { listeners_.clear(); }
  std::size_t Count() const noexcept { return listeners_.size(); }

  // Calls every listener registered when the call starts, even when one of them changes the
  // list. A listener that raises is logged (when event logging is on) with the message number
  // and its object name, and the next one is called.
  void Notify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  std::vector<RefPtr<ICCWindowMessageListener>> listeners_;
};

}  // namespace cadrelle::center
