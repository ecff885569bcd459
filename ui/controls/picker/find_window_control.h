#pragma once
// "findwindow": the crosshair the user drags over the screen to point at another program's
// window. Every top-level window under the cursor is handed to the control's first command
// through "WindowHandle" (0, then a picked-window token for the length of that change), so the
// bound element follows live; the element keeps what the drag may undo ("StoreContext" when
// the drag starts) and takes it back on a cancel ("RestoreContext": right button, Escape, a
// lost capture). With "hide_when_targeting" the program's windows hide while the drag lasts
// and a hint below the cursor shows what the command made of the window. Params:
// hide_when_targeting, CanSelectMDI, WindowHandle (0 outside a report).
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/ui_control.h"
#include "ui/widgets/placed_hint.h"

namespace cadrelle {

class TFindWindow;

namespace widgets {
class FindWindowWidget;
}

class TUIFindWindowControl : public TUIControl {
 public:
  TUIFindWindowControl();
  ~TUIFindWindowControl() override;

  bool Targeting() const noexcept { return targeting_; }
  // The hint window while one shows (the tests read it).
  HWND HintHandle() const noexcept { return hint_.Handle(); }
  const std::wstring& HintText() const noexcept { return hintText_; }

  // The control's commands reach the bound element with the element as sender when they name
  // none, so that a window's edit of a model node is changed there and not the node behind it.
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void DestroyControl() override;
  void ScaleControl(int numerator, int denominator) override;

 private:
  widgets::FindWindowWidget* Picker() const noexcept;
  bool HideWhenTargeting();
  void StartTargeting();
  void BeforeSelect(HWND window, bool& cancel);
  void AfterSelect(HWND window);
  void CancelTargeting();
  void EndTargeting() noexcept;
  // The context command renamed, run by the bound element.
  void RunContextCommand(const char* name);
  void RunFirstCommand();
  // The form that holds the picker.
  HWND OwnForm();
  void HideProgramWindows();
  void ShowHiddenWindows() noexcept;

  RefPtr<IUICommand> contextCommand_;
  widgets::PlacedHint hint_;
  std::wstring hintText_;
  std::vector<HWND> hidden_;
  bool targeting_ = false;
};

// Registers "findwindow". Call once at start, after RegisterControlClasses.
void RegisterFindWindowControl();

}  // namespace cadrelle
