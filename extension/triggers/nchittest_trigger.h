#pragma once
// "WMNCHITTESTMESSAGETRIGGER": runs the agents that want a click of a mouse button, with
// modifier keys, on a part of the window's frame (agent parameters "hot_spot", default 2 the
// caption; "modifiers", default 2 the right button; "doubleclick"). Presses on the system
// buttons and right presses that an agent claims never reach the window; a single click waits
// a double-click time when an agent also wants the double click there; a right press on the
// caption taken for a right double click lets the window menu open after that time when no
// double click follows. Clicks in the client area of windows that draw their frame there are
// taken by their hit test; ServiceMessage 21 reports a click on hot spot 22.
#include <windows.h>

#include <cstdint>

#include "extension/parts/part_timer.h"
#include "extension/triggers/message_triggers.h"

namespace cadrelle::hook {

inline constexpr char kNCHitTestMessageTriggerType[] = "WMNCHITTESTMESSAGETRIGGER";
// The hot spot of a click reported through ServiceMessage 21.
inline constexpr int kReportedClickHotSpot = 22;

class TEAWMNCHitTestMessageTrigger : public TEAMessageTrigger, public IOffice2007MenuBarMessageHandler {
 public:
  bool BeforeMessage(TMessage& message) override { return HandleMessage(nullptr, message); }
  void PrepareAgents() override;
  void AttachWindow() override;
  void DetachWindow() override;

  // The caption-covering child window's messages are the window's own here.
  bool BeforeChildMessage(HWND child, TMessage& message) override { return HandleMessage(child, message); }
  void AfterChildMessage(HWND, TMessage& message, bool beforeHandled) override {
    AfterMessage(message, beforeHandled);
  }
  void WindowSubclassed() override {}

 private:
  // Whether an agent wants this click (button and keys from the message and the keyboard);
  // captionDoubleClick, when asked for, tells whether an agent waits for a right double click
  // on the caption.
  bool HasMatchingAgent(UINT msg, int hitCode, bool* captionDoubleClick, bool checkDoubleClick);
  // receiver: the window whose client coordinates a client mouse message carries (null: the
  // extended window itself).
  bool HandleMessage(HWND receiver, TMessage& message);
  bool HandleClientMouseMessage(HWND receiver, TMessage& message);
  void MouseButtonUpTimerNotify();
  void SysMenuTimerNotify();

  int currentHotSpot_ = 0;
  int currentModifiers_ = 0;
  bool doubleClick_ = false;
  bool needShowSysMenu_ = false;
  TPartTimer sysMenuTimer_;
  LPARAM sysMenuPos_ = 0;
  TPartTimer mouseButtonUpTimer_;
  bool ignoreNextButtonUp_ = false;
  DWORD dblClkTime_ = 0;
};

}  // namespace cadrelle::hook
