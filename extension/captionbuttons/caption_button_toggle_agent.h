#pragma once
// The toggle button ("CAPTIONBUTTONTOGGLEAGENT"): made by the caption-button trigger itself
// (never by rule text), shown at the left end of the caption row when buttons did not fit;
// a click opens or closes the toggle window with the squeezed buttons. Its picture is an arrow
// ("OPENTOGGLEBUTTON" / "CLOSETOGGLEBUTTON" of the skin) that turns with the window's state,
// and on a right-to-left window the other way round. Everything else (small and tight sizes,
// hit test, gestures, drawing) is the caption button's.
//
// IToggleAgent is the toggle button's side of the contract with the trigger: the trigger asks
// it for the height of its picture, to turn its arrow when the toggle window opens or closes,
// and gives it the rule's hint.
#include <string>
#include <string_view>

#include "extension/captionbuttons/caption_button_agent.h"
#include "hookengine/framework/part_kinds.h"

namespace cadrelle::hook {

class IToggleAgent : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{7C0E9B52-2D1B-4E4A-9E47-5B0D1E7A3C61}";
  // The height of its picture when it has one, else the button's height.
  virtual int GetImageHeight() = 0;
  virtual void UpdateTogglePicture() = 0;
  virtual void SetHint(const std::string& hint) = 0;
};

class TEACaptionButtonToggleAgent : public TEACaptionButtonAgent, public IToggleAgent {
 public:
  TEACaptionButtonToggleAgent() { SetToggleAgent(true); }
  std::string GetTypeName() const override { return kCaptionButtonToggleAgentType; }

  void AttachWindow() override;
  // Opens or closes the toggle window (the trigger's OnToggleButtonClick).
  void Click() override;
  void AfterMessage(TMessage& message, bool beforeHandled) override;

  // IToggleAgent
  int GetImageHeight() override;
  void UpdateTogglePicture() override;
  void SetHint(const std::string& hint) override { SetHintText(hint); }
};

}  // namespace cadrelle::hook
