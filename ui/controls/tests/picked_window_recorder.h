#pragma once
// The windows an element's "WindowHandle" reported, each resolved while its report lasts (a
// picked-window token reads as nothing afterwards), and how often the param changed.
#include <windows.h>

#include <string>
#include <vector>

#include "support/windows/picked_windows.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle::controltest {

class PickedWindowRecorder : public RefCounted<IUIElementSession> {
 public:
  explicit PickedWindowRecorder(IBOMObject* element) : element_(element) {}
  void SessionParamChanged(std::string_view name, const Value&) override {
    if (name != "WindowHandle") return;
    ++changes;
    const int64_t token = element_->GetParamDef("WindowHandle", Value(0)).ToInt64();
    lastToken = token;
    if (token == 0) return;
    const TWindowInfo* info = ResolvePickedWindow(token);
    reported.push_back(info ? info->Wnd : nullptr);
  }
  int changes = 0;
  int64_t lastToken = 0;
  std::vector<HWND> reported;

 private:
  IBOMObject* element_;
};

}  // namespace cadrelle::controltest
