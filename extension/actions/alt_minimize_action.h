#pragma once
// The minimize action ("ALTMINIMIZEACTION"): takes a window out of sight and leaves an icon in
// its place, in the notification area ("tray") or at the screen edge ("edge"); a click on the
// icon brings the window back. Operations "ALTMINIMIZEON" (hide; the next operation) and
// "ALTMINIMIZEOFF" (restore; the current one). The agent that runs it names the icon in its
// "minimize_mode". The action also offers its options as menus, remembers the edge icon's
// place and transparency per rule in the registry, and tells the center's "UnhideWindow"
// receiver which windows it hid (16) and restored (17).
//
// One action per extended window and rule; it owns its tray icon and its screen-edge icon. A
// window sent away without a mode that names an icon goes to the notification area (a hidden
// window without an icon would be lost).
//
// Everything runs on the window's thread.
#include <windows.h>

#include <string>
#include <string_view>

#include "extension/icons/edge_icon.h"
#include "extension/icons/icon_interfaces.h"
#include "extension/icons/tray_icon.h"
#include "extension/parts/part_timer.h"
#include "hookengine/framework/action.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
class TPopupMenu;
class TComponent;
}  // namespace cadrelle

namespace cadrelle::hook {

inline constexpr char kAltMinimizeActionType[] = "ALTMINIMIZEACTION";
inline constexpr char kAltMinimizeOn[] = "ALTMINIMIZEON";
inline constexpr char kAltMinimizeOff[] = "ALTMINIMIZEOFF";
// An edge icon position that was never set.
inline constexpr int kNoIconPosition = kEdgeIconNoPosition;

class TEAAltMinimizeAction : public TMessageHandlerAction, public IIconOwner {
 public:
  TEAAltMinimizeAction();
  ~TEAAltMinimizeAction() override;

  std::string ClassName() const override { return "TEAAltMinimizeAction"; }
  // Never for an "EXCEL7" window.
  bool IsProperWindow(HWND window) override;
  void AttachWindow() override;
  // Brings a hidden window back first.
  void DetachWindow() override;
  void Done() override;
  void UpdateOperationInfo(const RefPtr<IOperation>& operation, const RefPtr<IAgent>& context) override;
  bool HasMenuOfKind(TMenuKind, const RefPtr<IAgent>&) override { return true; }
  std::string GetMenuStructure(TMenuKind kind, const RefPtr<IAgent>& context) override;
  bool ExecuteMenuCommand(std::string_view commandName, const RefPtr<IAgent>& context, TMenuKind kind) override;
  bool BeforeMessage(TMessage& message) override;
  void AfterMessage(TMessage& message, bool beforeHandled) override;

  // IIconOwner
  HWND MainWnd() override { return Window(); }
  RECT MainWndRect() override { return mainWndRect_; }
  int MainWndState() override { return windowState_; }
  void IconicModeOn(std::string_view mode) override;
  void IconicModeOff() override;
  bool IsIconic() override { return minimized_; }
  void PopupMenu(int x, int y, bool showTransparency) override;
  void LeftMouseClick(std::string_view context, bool keepVisible) override;
  HICON GetIcon() override;
  HICON GetLargeIcon() override;
  void SaveParamsToRegistry() override;
  void SetIconCaptured(bool value) override;

  const TTrayIcon& TrayIcon() const noexcept { return *trayIcon_; }
  const TEdgeIcon& EdgeIcon() const noexcept { return *edgeIcon_; }
  bool PreventRestore() const noexcept { return preventRestore_; }
  // The icon context menu being shown (nullptr when none).
  TPopupMenu* IconMenu() const noexcept { return iconMenu_.get(); }

 protected:
  void Initialize() override;
  void InitParam(const std::string& name, const std::string& value) override;
  void AddOperations() override;
  bool ApplyOperation(std::string_view operationName, const RefPtr<IAgent>& context) override;

 private:
  bool HideWindow(HWND window, const RefPtr<IAgent>& context, bool special);
  void RestoreWindow(HWND window);
  // The registry's edge-icon place and transparency for the rule.
  void ReadIconPosition();
  void StoreMainWndRect();
  // The copies of the window's icons go; the next request copies them from the window again.
  void DropWindowIcons();
  void BuildIconMenu(bool showTransparency);
  void FreeIconMenu();
  void OnIconMenuClick(TComponent& item);
  void OnTraceDeactivateTimer();
  // Both icons.
  void CheckPermanencyState(bool show);
  void TellCenter(int code, const std::string& data);
  std::string OptionsMenuText(const RefPtr<IAgent>& context);
  std::string TransparencyItemsText();

  RefPtr<TTrayIcon> trayIcon_;
  RefPtr<TEdgeIcon> edgeIcon_;
  bool minimized_ = false;
  int windowState_ = 0;
  bool checkWMShowWindow_ = true;
  bool isWindowActive_ = false;
  ComponentPtr<TPopupMenu> iconMenu_;
  bool disableShowing_ = false;
  bool preventRestore_ = false;
  bool insideApplyOperation_ = false;
  bool skipRestoration_ = false;
  win::Icon windowIcon_;
  bool windowIconLoaded_ = false;  // windowIcon_ was copied since the last drop
  win::Icon windowIconLarge_;
  bool windowIconLargeLoaded_ = false;
  bool useCustomIcon_ = false;
  std::string customIconStr_;
  std::string customIconLargeStr_;
  win::Icon customIcon_;
  win::Icon customIconLarge_;
  TPartTimer traceDeactivateTimer_;
  bool iconCaptured_ = false;
  RECT mainWndRect_{};
};

}  // namespace cadrelle::hook
