#pragma once
// "uiselectregioncommand": the user drags a rectangle anywhere on the virtual screen over a
// see-through overlay (the rectangle drawn in green, a hint with the point or the rectangle
// and its size below the cursor); the button's release stores it, normalised, into the
// target's "left_top" and "right_bottom" ("<x>x<y>") in one undo step. Escape or a lost
// capture end it without storing. Disabled while a selection runs. A synthesised X-button
// press held during the selection always gets its release, also when the command goes.
#include <windows.h>

#include "support/win/unique_handle.h"
#include "ui/core/commands/element_active_command.h"
#include "ui/widgets/placed_hint.h"

namespace cadrelle {

class TUISelectRegionCommand : public TUIElementActiveCommand {
 public:
  enum class State { Idle, WaitingForButton, Dragging };

  ~TUISelectRegionCommand() override;
  void ExecuteOn(IUIElement* target) override;
  void Update() override;
  bool GetEnabled() override { return state_ == State::Idle; }

  State SelectionState() const noexcept { return state_; }
  HWND Overlay() const noexcept { return overlay_.get(); }
  HWND HintHandle() const noexcept { return hint_.Handle(); }
  const std::wstring& HintText() const noexcept { return hint_.Text(); }

 protected:
  void Initialize() override;

 private:
  static LRESULT CALLBACK OverlayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OverlayMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void MouseMoved();
  void FillRect(const RECT& area, COLORREF colour);
  RECT Normalized() const noexcept;
  void ShowHint();
  void StoreResult();
  // notify: listeners see the command enabled again (not while it is destroyed).
  void EndSelection(bool notify = true) noexcept;

  win::Window overlay_;
  widgets::PlacedHint hint_;
  RefPtr<IUIElement> target_;
  State state_ = State::Idle;
  POINT start_{};
  POINT current_{};
  bool xButtonDown_ = false;
  bool ending_ = false;
};

}  // namespace cadrelle
