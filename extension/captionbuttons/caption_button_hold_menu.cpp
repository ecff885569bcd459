// The caption-button trigger's menu on a held left button ("menu_on_left_click_enabled"): a
// press on a button whose action has a menu starts a timer of "menu_on_left_click_delay"
// milliseconds, the release stops it. When it fires while the button is still held on the
// pressed button (as the press and the captured moves placed the cursor), the press ends
// without a click and the button's action menu opens.
#include <algorithm>

#include "extension/captionbuttons/caption_button_agent.h"
#include "extension/captionbuttons/caption_button_trigger.h"

namespace cadrelle::hook {

void TEACaptionButtonTrigger::StartTimer_MenuOnLeftButtonHold(const RefPtr<IEACaptionButtonAgent>& clickedAgent) {
  if (!menuOnLeftClickEnabled_ || !clickedAgent || timersClosed_) return;
  clickedAgent_ = clickedAgent;
  // An interval of 0 (no delay given) never fires, as with any timer of the window's services.
  menuOnLeftButtonHoldTimer_.Start(Handler(), static_cast<unsigned>(std::max(menuOnLeftClickDelay_, 0)),
                                   [this] { OnMenuOnLeftButtonHoldTimer(); });
}

void TEACaptionButtonTrigger::StopTimer_MenuOnLeftButtonHold() {
  if (!menuOnLeftClickEnabled_) return;
  clickedAgent_.reset();
  menuOnLeftButtonHoldTimer_.Stop();
}

void TEACaptionButtonTrigger::OnMenuOnLeftButtonHoldTimer() {
  menuOnLeftButtonHoldTimer_.Stop();
  const RefPtr<IEACaptionButtonAgent> agent = clickedAgent_;
  if (!agent) return;
  // The thread's own view of the button (what the messages it took said), so a release still
  // waiting in the queue counts as not yet made; it is the logical button, swapped or not.
  const bool held = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  // The cursor as the button's own messages placed it: the press, then each move its capture
  // brought (the timer comes after every move already queued). GetCursorPos is not asked: under
  // Wine it can answer an earlier place, or the X pointer's where a warp was refused, and the
  // menu then never opened for a button held still on its place.
  const auto* button = dynamic_cast<const TEACaptionButtonAgent*>(agent.get());
  if (!held || !button || !button->Pressed()) return;
  // The menu's own loop may end the window's parts: they stay alive until it returns.
  const RefPtr<TEACaptionButtonTrigger> hold(this);
  ++heldButtonMenus_;
  // A release on no button: the press and the capture end, nothing is clicked.
  if (RefPtr<IMessageHandler> handler = agent.Query<IMessageHandler>()) {
    TMessage release{WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(0x8000, 0x8000), 0};
    handler->BeforeMessage(release);
  }
  if (RefPtr<IEAContextMenuOwner> menu = agent.Query<IEAContextMenuOwner>()) menu->PopupMenu();
}

}  // namespace cadrelle::hook
