#include "center/core/center_menu_build.h"

#include "hookengine/subclass/utility_window.h"
#include "support/menus/menu_build.h"
#include "support/menus/popup_list.h"

namespace cadrelle::center {
namespace {

// The window method of a popup-list window: the object is the list.
void PopupListWindowProc(void* object, HWND window, hook::WindowMessage* message) noexcept {
  MenuMessage menuMessage{message->Msg, message->WParam, message->LParam, message->Result};
  static_cast<TPopupList*>(object)->ProcessMessage(window, menuMessage);
  message->Result = menuMessage.Result;
}

class PopupWindows final : public IPopupWindowHost {
 public:
  HWND CreatePopupWindow(TPopupList& list) override {
    return hook::CreateUtilityWindow(hook::WindowMethod{&PopupListWindowProc, &list}, nullptr, nullptr, WS_POPUP,
                                     WS_EX_TOOLWINDOW);
  }
  void DestroyPopupWindow(HWND window) noexcept override { hook::DestroyUtilityWindow(window); }
};

constinit PopupWindows g_popupWindows;

}  // namespace

void UseCenterMenuBuild() noexcept {
  MenuBuild build;
  build.wideCaptionsAsHex = true;
  build.separatorsHoldNoCommand = true;
  build.popupWindows = &g_popupWindows;
  SetMenuBuild(build);
}

}  // namespace cadrelle::center
