#pragma once
// Windows of the test program itself extended as the rule dispatcher extends windows: the
// real window extender made from a rule text and attached, held by a stand-in owner that
// detaches it again when it closes (or at the end of the test).
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "extension/captionbuttons/caption_button_trigger.h"
#include "extension/extender/window_extender.h"
#include "hookengine/framework/item_registry.h"

namespace cadrelle::hook::probe {

class StandInOwner : public TAbstractItem, public IWindowExtenderOwner {
 public:
  // A release request as the owner saw it: its kind and the extender's window-procedure nesting.
  struct Close {
    int kind;
    int nesting;
  };
  void OnClose(const RefPtr<IWindowExtender>& closing, int unregKind) override {
    closes.push_back({unregKind, closing->WindowProcNestingCount()});
    // A copy: the reference may be an element of the list erased here.
    const RefPtr<IWindowExtender> extender = closing;
    held.erase(std::remove(held.begin(), held.end(), extender), held.end());
    ExclusiveAccess access(*extender);
    extender->DetachWindow();
    extender->Unbind();
    extender->Done();
  }
  // The extender of the rule text attached to the window; none when it cannot be made.
  RefPtr<IWindowExtender> Extend(const std::string& ruleText, HWND window) {
    RefPtr<IWindowExtender> extender = CreateObjectOfClassAs<IWindowExtender>(ruleText, kWindowExtenderType);
    if (!extender) return extender;
    {
      ExclusiveAccess access(*extender);
      extender->Init(RefPtr<IItem>(static_cast<IWindowExtenderOwner*>(this)));
      extender->Bind();
      extender->AttachWindow(window);
    }
    held.push_back(extender);
    return extender;
  }
  void CloseAll() {
    while (!held.empty()) OnClose(held.back(), 0);
  }

  std::vector<RefPtr<IWindowExtender>> held;
  std::vector<Close> closes;
};

// The caption-button trigger of that name in the extender.
inline RefPtr<TEACaptionButtonTrigger> CaptionTrigger(const RefPtr<IWindowExtender>& extender,
                                                      const char* name = "CaptionButtons") {
  if (!extender) return nullptr;
  return extender.Query<TWindowExtender>()->GetTriggers()->GetItems(ItemIndex(name)).Query<TEACaptionButtonTrigger>();
}

}  // namespace cadrelle::hook::probe
