#pragma once
// TSnapWindowAction: makes a window stick to nearby lines while the user drags or sizes it
// (the monitors' work areas or the MDI client, other windows' visible edges from outside and
// optionally from inside, a grid, and the tiles of a desktop-division plug-in). It changes the
// rectangles of WM_MOVING and WM_SIZING in place before the window sees them and never keeps
// a message from the window.
//
// No rule text names it: the screen-edge icon makes one ("\snap_to_borders=-1
// \snap_to_windows=-1\snap_margin=10"), hands it its own window with StandaloneUseOn and feeds
// it the messages of the drag it performs (WM_NCLBUTTONDOWN with HTCAPTION, WM_ENTERSIZEMOVE,
// WM_MOVING per step, WM_EXITSIZEMOVE). Attached to an extended window like any action it
// offers its settings as menus.
//
// Parameters: "snap_to_borders", "snap_to_windows", "from_inside", "snap_to_grid",
// "snap_to_divider_rects" (Booleans), "snap_margin", "grid_unit" (integers; a grid unit below
// 1 keeps 20), "modifiers" (hot-key text of the modifiers that suspend snapping while exactly
// they are held; a text that cannot be read names none).
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "extension/snap/desktop_division.h"
#include "extension/snap/snap_engine.h"
#include "hookengine/framework/action.h"
#include "hookengine/framework/message_handler.h"
#include "support/windows/window_class.h"

namespace cadrelle::hook {

class ISnapWindowAction : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{4118A02E-154E-471E-94FD-59DC3FDA4203}";
  // Edges of these windows, collected for the current move, stop counting.
  virtual void SetIgnoreList(const THandles& list) = 0;
};

// The submenu of the options menu.
inline constexpr char kSnapSubMenuName[] = "SNAPWINDOWACTION_SubMenu";

class TSnapWindowAction : public TMessageHandlerAction,
                          public virtual ISnapWindowAction,
                          public virtual IOffice2007MenuBarMessageHandler {
 public:
  std::string ClassName() const override { return "TSnapWindowAction"; }

  // Snaps this window without an extender: the caller feeds the messages. Nothing when the
  // window is not one to snap.
  void StandaloneUseOn(HWND window);
  // Where the cursor is for the standalone drag's next message. The caller's drag need not run
  // on mouse messages (the edge icon follows the cursor on a timer too, and begins its drag only
  // past a threshold): the message position would be an older one, and the cursor at the drag's
  // start is the press point, not where the cursor is by then.
  void SetStandaloneCursor(POINT screen) noexcept { standaloneCursor_ = screen; }
  void SetIgnoreList(const THandles& list) override;

  // Not the taskbars.
  bool IsProperWindow(HWND window) override;
  void AttachWindow() override;
  void DetachWindow() override;
  // Looks for the desktop-division plug-in in the process's application.
  void Bind() override;
  void Unbind() override;

  bool HasMenuOfKind(TMenuKind, const RefPtr<IAgent>&) override { return true; }
  std::string GetMenuStructure(TMenuKind kind, const RefPtr<IAgent>& context) override;
  bool ExecuteMenuCommand(std::string_view commandName, const RefPtr<IAgent>& context, TMenuKind kind) override;

  bool BeforeMessage(TMessage& message) override;

  // A menu-bar child drawn over the caption moves the window like the caption does.
  bool BeforeChildMessage(HWND, TMessage& message) override { return BeforeMessage(message); }
  void AfterChildMessage(HWND, TMessage& message, bool beforeHandled) override {
    AfterMessage(message, beforeHandled);
  }
  void WindowSubclassed() override {}

  const TSnapSettings& Settings() const noexcept { return engine_.Settings; }
  bool SnapToDividerRects() const noexcept { return snapToDividerRects_; }
  std::uint32_t ModifierKeys() const noexcept { return modifierKeys_; }
  HWND WindowToSnap() const noexcept { return windowToSnap_; }
  const TSnapEngine& Engine() const noexcept { return engine_; }

 protected:
  void Initialize() override;
  void InitParam(const std::string& name, const std::string& value) override;
  void AddOperations() override {}

 private:
  bool AnySnapOn() const noexcept;
  void HandleMessage(TMessage& message);
  void OnEnterSizeMove();
  void OnMoving(TMessage& message);
  void OnSizing(TMessage& message);
  void OnExitSizeMove();
  void BeginSnap(const RECT& rect, bool collectTargets);
  // The rectangle beyond whose far side a snapped border lets go: the MDI client, else the
  // virtual screen. Read once per move (the virtual screen costs a walk over the monitors).
  const RECT& ReleaseArea();
  void CollectTargets();
  // Steps of one WM_MOVING or WM_SIZING: nothing while the suspending modifiers are held.
  void SnapRect(RECT& rect, bool sizing, TSnapBorderSet sizingBorders);
  // The rectangle of a WM_MOVING or WM_SIZING as the snapping sees it (visible frame, MDI
  // client coordinates) and back.
  RECT FromMessageRect(const RECT& rect) const;
  RECT ToMessageRect(RECT rect) const;
  void ToSnapCoords(POINT* points, int count) const;
  void FromSnapCoords(POINT* points, int count) const;
  std::wstring WindowClassName() const;
  // The plug-in, when it is there, available and snapping to its tiles.
  RefPtr<IDesktopDivisionPlugin> ActiveDivision() const;
  void UpdateDividerPreview();
  void HideDividerPreview();
  std::string Caption(std::string_view key, std::string_view fallback) const;
  std::string OptionItems() const;
  bool* OptionField(std::string_view name, const char*& logName);

  TSnapEngine engine_;
  bool snapToDividerRects_ = true;
  std::uint32_t modifierKeys_ = 0;
  HWND windowToSnap_ = nullptr;
  HWND mdiParent_ = nullptr;
  bool justMoving_ = false;
  std::optional<POINT> standaloneCursor_;
  RECT releaseArea_{};
  bool haveReleaseArea_ = false;
  RefPtr<IDesktopDivisionPlugin> division_;
  bool dividerPreviewShown_ = false;
};

}  // namespace cadrelle::hook
