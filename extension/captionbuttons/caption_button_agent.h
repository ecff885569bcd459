#pragma once
// One caption button ("CAPTIONBUTTONAGENT"): an agent of the caption-button trigger that drives
// one action of the window by name. The trigger places it (Left, Top) and asks it for its size,
// its screen rectangle and its hit test; the button itself sees the window's messages through
// the window handler's chain, turns non-client mouse input over its rectangle into press,
// release, click and menu gestures, answers WM_NCHITTEST over its rectangle as caption, and
// paints itself into the frame (buffered, one copy of the frame's pixels in and out) or into
// the floating or toggle window (directly). It follows its action: caption, images, hint and
// visibility are refreshed whenever the action publishes a change.
//
// Files: caption_button_agent.cpp (state: attach, operation, hint, images, updates),
// caption_button_agent_hit_test.cpp (size, screen rectangle, hit tests),
// caption_button_agent_gestures.cpp (the mouse table, click, menu),
// caption_button_agent_draw.cpp (painting).
//
// Decisions beyond the plain design (docs/caption-buttons.md):
//   - a press ends without a click when the window loses the mouse capture to anyone else (a
//     menu, another window): a button never stays drawn pressed waiting for a release that
//     went elsewhere;
//   - the button's images and backgrounds point into an icon set the button holds, so a new
//     publication of the skin never frees what it paints with;
//   - the trigger's colour scheme is used when the button's icon set asks for desaturated
//     icons (the center publishes them so only on Windows 10 and later).
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

#include "extension/captionbuttons/caption_button_contract.h"
#include "hookengine/framework/agent.h"
#include "hookengine/framework/param_values.h"

namespace cadrelle::hook {

// Whoever can show a context menu for itself (the caption button for its action).
class IEAContextMenuOwner : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{FF978F0C-A5C6-430D-B94D-6D665412EB1F}";
  virtual void PopupMenu() = 0;
};

class TEACaptionButtonAgent : public TEAAgent,
                              public IEACaptionButtonAgent,
                              public IMessageHandler,
                              public IEAContextMenuOwner {
 public:
  std::string GetTypeName() const override { return kCaptionButtonAgentType; }

  void AttachWindow() override;
  void DetachWindow() override;
  void OnUpdate(IPublisher* publisher) override;

  // IEACaptionButtonAgent
  int GetLeft() override { return left_; }
  void SetLeft(int left) override;
  int GetTop() override { return top_; }
  void SetTop(int top) override;
  int GetWidth() override;
  int GetHeight() override;
  std::string GetHint() override { return hint_; }
  int GetCorner() override { return corner_; }
  void SetCorner(int corner) override;
  RECT GetScreenRect() override;
  bool GetActiveState() override { return activeState_; }
  void SetActiveState(bool active) override { activeState_ = active; }
  bool GetIsSqueezed() override { return isSqueezed_; }
  void SetIsSqueezed(bool squeezed) override { isSqueezed_ = squeezed; }
  void Draw(HDC dc) override;
  bool MouseOnButton(int x, int y) override;

  // IMessageHandler
  bool BeforeMessage(TMessage& message) override;
  void AfterMessage(TMessage& message, bool beforeHandled) override;

  // IEAContextMenuOwner: the action's menu for the button, at the cursor.
  void PopupMenu() override;

  // Runs the button: its action's step, or its menu with "menu_on_left_click".
  virtual void Click();
  // Whether the action has a menu for the button.
  virtual bool CanShowExtendedUI();
  // The operation the button shows for a context (itself when none).
  virtual RefPtr<IOperation> GetButtonOperation(const RefPtr<IAction>& action, RefPtr<IAgent> context = nullptr);
  // Reloads the images and the backgrounds; false without a button operation.
  virtual bool UpdateImages(const RefPtr<IAction>& action);

  // What tests read.
  bool Pressed() const noexcept { return pressed_; }
  bool LeftButtonDown() const noexcept { return mouseLButtonDown_; }
  bool RightButtonDown() const noexcept { return mouseRButtonDown_; }
  const TManagedIcon* Image() const noexcept { return image_; }
  const TManagedIcon* DownImage() const noexcept { return downImage_; }
  const TBackgroundIconSet& Backgrounds() const noexcept { return backgrounds_; }
  RECT BlockRect() const noexcept { return rect_; }

 protected:
  // The toggle button's kind says so in its constructor.
  void SetToggleAgent(bool toggle) noexcept { isToggleAgent_ = toggle; }
  bool IsToggleAgent() const noexcept { return isToggleAgent_; }
  RefPtr<IEACaptionButtonAgentOwner> ButtonOwner() const;
  HWND Wnd() const;
  bool IsThemed() const;
  bool ParamVisible() { return ParamBool(GetParamValue("visible", Value(!isToggleAgent_)), !isToggleAgent_); }
  // Whether the button takes mouse input now (squeezed buttons only while the toggle window
  // is open).
  bool TakesInput();

  // The toggle button sets its own picture and hint (it has no action to take them from):
  // images from the set it holds, none when the set or a picture is missing.
  void SetImages(RefPtr<TIconManager> set, const TManagedIcon* image, const TManagedIcon* downImage);
  void SetHintText(std::string hint) { hint_ = std::move(hint); }

  void UpdateHint(const RefPtr<IAction>& action);
  void UpdateImagesAndRedraw(const RefPtr<IAction>& action);
  void UpdateBackgroundIconSet();
  void ShowOwnTooltip();
  int GetButtonBaseHeight(bool small, bool composited);
  static RECT MirrorRect(const RECT& r, const RECT& frame) noexcept;

 private:
  // Scaled from the system's DPI to the window frame's.
  int ScaleToFrame(int value) const;
  void SetCaptured(bool capture);
  void EndLeftPress(bool redraw);
  bool HandleLeftRelease(POINT screenPoint);
  bool HandleRightRelease(POINT screenPoint);

  RECT rect_{kHiddenButtonLeft, 0, kHiddenButtonLeft, 0};
  bool mouseLButtonDown_ = false;
  bool mouseRButtonDown_ = false;
  bool pressed_ = false;
  int left_ = kHiddenButtonLeft;
  int top_ = 0;
  // The sets the images and backgrounds point into (held so they stay valid).
  RefPtr<TIconManager> imageSet_;
  RefPtr<TIconManager> backgroundSet_;
  const TManagedIcon* image_ = nullptr;
  const TManagedIcon* downImage_ = nullptr;
  TBackgroundIconSet backgrounds_{};
  int corner_ = 0;
  std::string hint_;
  bool isToggleAgent_ = false;
  bool activeState_ = false;
  bool isSqueezed_ = false;
  bool isQuickbooksWindow_ = false;
  // Our own capture calls: the WM_CAPTURECHANGED they cause is not a lost capture.
  bool changingCapture_ = false;
};

}  // namespace cadrelle::hook
