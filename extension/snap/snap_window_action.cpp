#include "extension/snap/snap_window_action.h"

#include "hookengine/app/embedded_application.h"
#include "hookengine/framework/agent.h"
#include "hookengine/framework/menu_text.h"
#include "hookengine/framework/param_values.h"
#include "hookengine/monitor/global_monitor_client.h"
#include "extension/snap/edge_collection.h"
#include "support/keys/hotkeys.h"
#include "support/os/dwm_bindings.h"
#include "support/os/version_flags.h"
#include "support/win/unique_handle.h"
#include "support/windows/visible_window_rect.h"

namespace cadrelle::hook {
namespace {

constexpr std::int32_t kDefaultSnapMargin = 25;
constexpr std::int32_t kDefaultGridUnit = 20;

// Classes that are never snapped: the taskbars.
constexpr wchar_t kNotSnappedClasses[] = L";Shell_TrayWnd;Shell_SecondaryTrayWnd;Tarnwell_MultiMonitorTaskbar;";
// This browser's frame reaches one pixel past the work area on Windows 10 and later.
constexpr wchar_t kMozillaWindowClass[] = L"MozillaWindowClass";

// The borders that WM_SIZING's wParam (1 to 8) moves.
TSnapBorderSet SizingBorders(WPARAM edge) noexcept {
  switch (edge) {
    case WMSZ_LEFT:
      return BorderBit(sbLeft);
    case WMSZ_RIGHT:
      return BorderBit(sbRight);
    case WMSZ_TOP:
      return BorderBit(sbTop);
    case WMSZ_TOPLEFT:
      return BorderBit(sbTop) | BorderBit(sbLeft);
    case WMSZ_TOPRIGHT:
      return BorderBit(sbTop) | BorderBit(sbRight);
    case WMSZ_BOTTOM:
      return BorderBit(sbBottom);
    case WMSZ_BOTTOMLEFT:
      return BorderBit(sbBottom) | BorderBit(sbLeft);
    case WMSZ_BOTTOMRIGHT:
      return BorderBit(sbBottom) | BorderBit(sbRight);
    default:
      return 0;
  }
}

// The wParam of WM_SIZING that names no sizing edge: the move starts afresh there.
constexpr WPARAM kSizingRestart = 9;

bool IsRectParam(const TMessage& message) noexcept { return message.LParam != 0; }
RECT& RectParam(TMessage& message) noexcept { return *reinterpret_cast<RECT*>(message.LParam); }

// An agent that carries only the given parameters, for the log line's last field.
RefPtr<IAgent> ParameterAgent(std::string_view params) {
  return TAbstractObject::Create<TEAAgent>(params);
}

}  // namespace

void TSnapWindowAction::Initialize() {
  TMessageHandlerAction::Initialize();
  engine_.Settings = TSnapSettings{};
  engine_.Settings.SnapMargin = kDefaultSnapMargin;
  engine_.Settings.GridUnit = kDefaultGridUnit;
  snapToDividerRects_ = true;
  modifierKeys_ = 0;
}

void TSnapWindowAction::InitParam(const std::string& name, const std::string& value) {
  TSnapSettings& s = engine_.Settings;
  if (name == "snap_to_borders") {
    s.SnapToBorders = ParamBool(Value(value), s.SnapToBorders);
  } else if (name == "snap_to_windows") {
    s.SnapToWindows = ParamBool(Value(value), s.SnapToWindows);
  } else if (name == "from_inside") {
    s.FromInside = ParamBool(Value(value), s.FromInside);
  } else if (name == "snap_margin") {
    s.SnapMargin = ParamInt(Value(value), s.SnapMargin);
  } else if (name == "snap_to_grid") {
    s.SnapToGrid = ParamBool(Value(value), s.SnapToGrid);
  } else if (name == "grid_unit") {
    // The unit divides the cursor's travel: a unit below 1 would end the host program.
    const std::int32_t unit = ParamInt(Value(value), kDefaultGridUnit);
    s.GridUnit = unit >= 1 ? unit : kDefaultGridUnit;
  } else if (name == "modifiers") {
    // An unreadable text would make snapping work only while some modifier is held, the
    // reverse of any setting: it names no suspending keys instead.
    const std::uint32_t keys = TextToHotKey(value);
    modifierKeys_ = keys == kHotKeyInvalid ? 0 : keys;
  } else if (name == "snap_to_divider_rects") {
    snapToDividerRects_ = ParamBool(Value(value), snapToDividerRects_);
  } else {
    TMessageHandlerAction::InitParam(name, value);
  }
}

std::wstring TSnapWindowAction::WindowClassName() const {
  if (RefPtr<IWindowHandler> handler = WindowHandler()) return handler->GetWndClassName();
  return GetNormalizedClassName(windowToSnap_);
}

bool TSnapWindowAction::IsProperWindow(HWND window) {
  if (!TMessageHandlerAction::IsProperWindow(window)) return false;
  RefPtr<IWindowHandler> handler = WindowHandler();
  const std::wstring className = handler ? handler->GetWndClassName() : GetNormalizedClassName(window);
  return !ClassInList(className, kNotSnappedClasses);
}

void TSnapWindowAction::StandaloneUseOn(HWND window) {
  if (!IsProperWindow(window)) return;
  windowToSnap_ = window;
  // Counts as attached, with nobody's handler chain to join.
  TEAAction::AttachWindow();
}

void TSnapWindowAction::AttachWindow() {
  TMessageHandlerAction::AttachWindow();
  RefPtr<IWindowHandler> handler = WindowHandler();
  if (!handler) return;
  windowToSnap_ = handler->GetWnd();
  if (handler->IsMDI()) mdiParent_ = ::GetParent(windowToSnap_);
  handler->Office2007SubclassingSubscribe(RefPtr<IOffice2007MenuBarMessageHandler>(this));
}

void TSnapWindowAction::DetachWindow() {
  if (RefPtr<IWindowHandler> handler = WindowHandler()) handler->Office2007SubclassingUnsubscribe(this);
  mdiParent_ = nullptr;
  windowToSnap_ = nullptr;
  TMessageHandlerAction::DetachWindow();
}

void TSnapWindowAction::Bind() {
  TMessageHandlerAction::Bind();
  if (RefPtr<IEmbeddedApplication> application = CurrentEmbeddedApplication())
    division_ = application->GetPlugin(kDesktopDivisionPluginName).Query<IDesktopDivisionPlugin>();
}

void TSnapWindowAction::Unbind() {
  division_.reset();
  TMessageHandlerAction::Unbind();
}

void TSnapWindowAction::SetIgnoreList(const THandles& list) { engine_.Ignore(list); }

bool TSnapWindowAction::AnySnapOn() const noexcept {
  const TSnapSettings& s = engine_.Settings;
  return s.SnapToBorders || s.SnapToWindows || s.SnapToGrid || snapToDividerRects_;
}

bool TSnapWindowAction::BeforeMessage(TMessage& message) {
  if (TMessageHandlerAction::BeforeMessage(message)) return true;
  if (!IsEnabled() || !AnySnapOn() || !windowToSnap_) return false;
  try {
    HandleMessage(message);
  } catch (...) {
    // The window gets its message unchanged; a move without targets snaps to nothing.
  }
  return false;
}

void TSnapWindowAction::HandleMessage(TMessage& message) {
  switch (message.Msg) {
    case WM_NCLBUTTONDOWN:
      justMoving_ = message.WParam == HTCAPTION;
      break;
    case WM_NCLBUTTONUP:
      justMoving_ = false;
      break;
    case WM_SYSCOMMAND:
      if (!justMoving_ && (message.WParam & 0xFFF0) == SC_MOVE) justMoving_ = true;
      break;
    case WM_ENTERSIZEMOVE:
      OnEnterSizeMove();
      break;
    case WM_MOVING:
      OnMoving(message);
      break;
    case WM_SIZING:
      OnSizing(message);
      break;
    case WM_EXITSIZEMOVE:
      OnExitSizeMove();
      break;
    default:
      break;
  }
}

void TSnapWindowAction::ToSnapCoords(POINT* points, int count) const {
  if (mdiParent_) ::MapWindowPoints(nullptr, mdiParent_, points, static_cast<UINT>(count));
}

void TSnapWindowAction::FromSnapCoords(POINT* points, int count) const {
  if (mdiParent_) ::MapWindowPoints(mdiParent_, nullptr, points, static_cast<UINT>(count));
}

RECT TSnapWindowAction::FromMessageRect(const RECT& rect) const {
  RECT result = rect;
  AdjustRectByFrameBounds(windowToSnap_, result, +1);
  ToSnapCoords(reinterpret_cast<POINT*>(&result), 2);
  return result;
}

RECT TSnapWindowAction::ToMessageRect(RECT rect) const {
  FromSnapCoords(reinterpret_cast<POINT*>(&rect), 2);
  AdjustRectByFrameBounds(windowToSnap_, rect, -1);
  return rect;
}

void TSnapWindowAction::OnEnterSizeMove() {
  RECT rect = GetVisibleWindowRect(windowToSnap_);
  ToSnapCoords(reinterpret_cast<POINT*>(&rect), 2);
  BeginSnap(rect, true);
  if (OSFlags().IsWin10OrGreater && WindowClassName() == kMozillaWindowClass) {
    for (RECT& work : engine_.MonitorsRects)
      if (work.right > 0 && work.bottom > 0) {
        --work.right;
        --work.bottom;
      }
  }
}

void TSnapWindowAction::BeginSnap(const RECT& rect, bool collectTargets) {
  POINT cursor{};
  if (standaloneCursor_)
    cursor = *standaloneCursor_;
  else
    ::GetCursorPos(&cursor);
  ToSnapCoords(&cursor, 1);
  engine_.Begin(rect, cursor);
  haveReleaseArea_ = false;
  if (engine_.Settings.SnapToGrid) {
    RECT visible = GetVisibleWindowRect(windowToSnap_);
    ToSnapCoords(reinterpret_cast<POINT*>(&visible), 2);
    POINT gridCursor = engine_.BeginGrid(cursor, visible);
    FromSnapCoords(&gridCursor, 1);
    ::SetCursorPos(gridCursor.x, gridCursor.y);
  }
  if (collectTargets) CollectTargets();
}

void TSnapWindowAction::CollectTargets() {
  const TSnapSettings& s = engine_.Settings;
  if (s.SnapToBorders) {
    if (mdiParent_) {
      RECT client{};
      ::GetClientRect(mdiParent_, &client);
      engine_.MonitorsRects.assign(1, client);
    } else {
      engine_.MonitorsRects = MMCGetDesktopMonitorsWorkRects();
    }
  }
  if (!s.SnapToWindows) return;
  if (mdiParent_) {
    engine_.WindowsEdges = CollectMdiChildEdges(mdiParent_, windowToSnap_);
    return;
  }
  // Under composition nothing hides another window's edges: every window's visible region is
  // the desktop.
  win::Region desktop;
  if (DwmIsCompositionEnabledDyn()) {
    desktop.reset(::CreateRectRgn(0, 0, 0, 0));
    for (const RECT& work : MMCGetDesktopMonitorsWorkRects()) {
      win::Region piece(::CreateRectRgnIndirect(&work));
      if (desktop && piece) ::CombineRgn(desktop.get(), desktop.get(), piece.get(), RGN_OR);
    }
  }
  engine_.WindowsEdges = CollectTopLevelEdges(windowToSnap_, desktop.get());
}

void TSnapWindowAction::OnMoving(TMessage& message) {
  if (!IsRectParam(message)) return;
  RECT rect = RectParam(message);
  AdjustRectByFrameBounds(windowToSnap_, rect, +1);
  // Only a pure move: a rectangle whose size changed is the system's own doing.
  if (!justMoving_ || rect.right - rect.left != engine_.OriginalWidth() ||
      rect.bottom - rect.top != engine_.OriginalHeight())
    return;
  ToSnapCoords(reinterpret_cast<POINT*>(&rect), 2);
  const RECT proposed = rect;
  SnapRect(rect, false, 0);
  if (SameRect(rect, proposed)) return;
  RectParam(message) = ToMessageRect(rect);
  message.Result = 1;
}

void TSnapWindowAction::OnSizing(TMessage& message) {
  if (!IsRectParam(message)) return;
  if (message.WParam == kSizingRestart) {
    BeginSnap(FromMessageRect(RectParam(message)), false);
    return;
  }
  const TSnapBorderSet borders = SizingBorders(message.WParam);
  if (borders == 0) return;
  if (ModifierKeysMatch(modifierKeys_, false)) {
    HideDividerPreview();
    return;
  }
  UpdateDividerPreview();
  RECT rect = FromMessageRect(RectParam(message));
  const RECT proposed = rect;
  SnapRect(rect, true, borders);
  if (SameRect(rect, proposed)) return;
  RectParam(message) = ToMessageRect(rect);
  message.Result = 1;
}

void TSnapWindowAction::SnapRect(RECT& rect, bool sizing, TSnapBorderSet sizingBorders) {
  if (ModifierKeysMatch(modifierKeys_, false)) return;
  const DWORD position = ::GetMessagePos();
  POINT cursor = standaloneCursor_.value_or(POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))});
  ToSnapCoords(&cursor, 1);
  const RECT area = ReleaseArea();
  TRects dividers;
  bool useDividers = false;
  if (snapToDividerRects_ && (!mdiParent_ || !Owner())) {
    if (RefPtr<IDesktopDivisionPlugin> division = ActiveDivision()) {
      dividers = division->GetRects();
      useDividers = true;
    }
  }
  engine_.Snap(rect, sizing, sizingBorders, cursor, area, useDividers ? &dividers : nullptr);
}

const RECT& TSnapWindowAction::ReleaseArea() {
  if (!haveReleaseArea_) {
    releaseArea_ = RECT{};
    if (mdiParent_)
      ::GetClientRect(mdiParent_, &releaseArea_);
    else
      releaseArea_ = MMCGetVirtualScreenRect();
    haveReleaseArea_ = true;
  }
  return releaseArea_;
}

void TSnapWindowAction::OnExitSizeMove() {
  if (!engine_.ContextName().empty()) {
    SetLogContextName("WM_EXITSIZEMOVE." + engine_.ContextName());
    const TSnapBorderSet snapped = engine_.SnappedBorders();
    if (snapped != 0) {
      std::string names;
      for (TSnapBorder border : kSnapBorders)
        if (snapped & BorderBit(border)) names += std::string(names.empty() ? "" : ",") + BorderName(border);
      LogOperation("SNAPBORDER_ON", ParameterAgent("\\border=" + names));
    } else {
      LogOperation("SNAPBORDER_OFF", nullptr);
    }
  }
  engine_.End();
  haveReleaseArea_ = false;
  justMoving_ = false;
  HideDividerPreview();
}

RefPtr<IDesktopDivisionPlugin> TSnapWindowAction::ActiveDivision() const {
  if (!division_ || !division_->IsAvailable() || !division_->IsSnapToRectsEnabled()) return nullptr;
  return division_;
}

void TSnapWindowAction::UpdateDividerPreview() {
  if (!snapToDividerRects_ || !division_) return;
  if (ActiveDivision()) {
    if (!dividerPreviewShown_) {
      division_->ShowPreview(::MonitorFromWindow(windowToSnap_, MONITOR_DEFAULTTONEAREST));
      dividerPreviewShown_ = true;
    }
  } else {
    HideDividerPreview();
  }
}

void TSnapWindowAction::HideDividerPreview() {
  if (!dividerPreviewShown_) return;
  dividerPreviewShown_ = false;
  if (division_) division_->HidePreview();
}

std::string TSnapWindowAction::Caption(std::string_view key, std::string_view fallback) const {
  return GetLocalizedParam(key, fallback);
}

std::string TSnapWindowAction::OptionItems() const {
  const TSnapSettings& s = engine_.Settings;
  std::string items;
  items += MenuItemPair(MakeMenuItemText("snap_to_borders", Caption("SWA_ToBorders", "Snap to screen borders"), true,
                                         s.SnapToBorders, true));
  items += MenuItemPair(MakeMenuItemText("snap_to_windows", Caption("SWA_ToWindows", "Snap to other windows"), true,
                                         s.SnapToWindows, true));
  items += MenuItemPair(MakeMenuItemText("from_inside", Caption("SWA_FromInside", "Snap from inside"), s.SnapToWindows,
                                         s.FromInside, true));
  items += MenuItemPair(MakeMenuItemText("snap_to_grid", Caption("SWA_ToGrid", "Snap to grid"), true, s.SnapToGrid, true));
  items += MenuItemPair(MakeMenuItemText("snap_to_divider_rects",
                                         Caption("SWA_ToDividerRects", "Snap to desktop tiles"), true,
                                         snapToDividerRects_, true));
  return items;
}

std::string TSnapWindowAction::GetMenuStructure(TMenuKind kind, const RefPtr<IAgent>&) {
  switch (kind) {
    case TMenuKind::mkNormal:
      return MenuItemPair(MakeMenuItemText(GetName(), Caption("SWA_Snap", "Snap"), true, IsEnabled(), true));
    case TMenuKind::mkCaptionButton:
      return OptionItems();
    case TMenuKind::mkOptions:
      return MenuItemPair(MakeSubmenuText(kSnapSubMenuName, Caption("SWA_Snap", "Snap"), OptionItems()));
  }
  return {};
}

bool* TSnapWindowAction::OptionField(std::string_view name, const char*& logName) {
  TSnapSettings& s = engine_.Settings;
  if (name == "snap_to_borders") return logName = "SNAPTOBORDERS", &s.SnapToBorders;
  if (name == "snap_to_windows") return logName = "SNAPTOWINDOWS", &s.SnapToWindows;
  if (name == "from_inside") return logName = "SNAPTOWINDOWSFROMINSIDE", &s.FromInside;
  if (name == "snap_to_grid") return logName = "SNAPTOGRID", &s.SnapToGrid;
  if (name == "snap_to_divider_rects") return logName = "SNAPTODIVIDERTILES", &snapToDividerRects_;
  return nullptr;
}

bool TSnapWindowAction::ExecuteMenuCommand(std::string_view commandName, const RefPtr<IAgent>& context,
                                           TMenuKind kind) {
  RefPtr<IAction> self(this);
  const bool result = TMessageHandlerAction::ExecuteMenuCommand(commandName, context, kind);
  if (result) return result;
  if (commandName == GetName()) {
    const bool enable = !IsEnabled();
    SetEnabled(enable);
    LogOperation(enable ? "ENABLEACTION_ON" : "ENABLEACTION_OFF", context);
    return result;
  }
  const char* logName = nullptr;
  if (bool* field = OptionField(commandName, logName)) {
    *field = !*field;
    LogOperation(std::string(logName) + (*field ? "_ON" : "_OFF"), context);
  }
  return result;
}

}  // namespace cadrelle::hook
