// The toggle button: its arrow, its click and its reaction to a changed skin.
#include "extension/captionbuttons/caption_button_toggle_agent.h"

#include "hookengine/messages/library_messages.h"

namespace cadrelle::hook {

void TEACaptionButtonToggleAgent::AttachWindow() {
  UpdateTogglePicture();
  TEACaptionButtonAgent::AttachWindow();
}

void TEACaptionButtonToggleAgent::Click() {
  const RefPtr<IAgent> hold(this);  // the click may run window code that ends the parts
  if (RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner()) owner->OnToggleButtonClick();
}

void TEACaptionButtonToggleAgent::AfterMessage(TMessage& message, bool beforeHandled) {
  // A new skin (the trigger swapped its set): the arrow comes from the new one.
  if (message.Msg == Messages().ServiceMessage && message.Msg != 0 &&
      message.WParam == service::CaptionButtonsChanged && message.LParam == 1) {
    UpdateTogglePicture();
    return;
  }
  TEACaptionButtonAgent::AfterMessage(message, beforeHandled);
}

int TEACaptionButtonToggleAgent::GetImageHeight() {
  const TManagedIcon* image = Image();
  return IsValid(image) ? image->Height : GetHeight();
}

void TEACaptionButtonToggleAgent::UpdateTogglePicture() {
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  RefPtr<TIconManager> icons = owner ? owner->GetIconManager() : nullptr;
  const TManagedIcon* picture = nullptr;
  if (icons) {
    // The arrow points the way the window will move: open (left) while closed on a
    // left-to-right window; a right-to-left window mirrors it.
    HWND paintWindow = owner->GetWindow();
    const bool rtl = paintWindow && (::GetWindowLongPtrW(paintWindow, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    const std::string base = owner->IsToggleWindowOpened() != rtl ? "CLOSETOGGLEBUTTON" : "OPENTOGGLEBUTTON";
    if (IsToolWindowBorder(owner->GetBorderStyle())) picture = icons->GetIcon(base + "_SMALL");
    if (!IsValid(picture)) picture = icons->GetIcon(base);
  }
  SetImages(std::move(icons), picture, picture);
  UpdateBackgroundIconSet();
  if (IsAttached() && ParamVisible()) Draw(nullptr);
}

}  // namespace cadrelle::hook
