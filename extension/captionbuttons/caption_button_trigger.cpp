#include "extension/captionbuttons/caption_button_trigger.h"

#include <atomic>

#include "extension/captionbuttons/caption_button_hosts.h"
#include "extension/captionbuttons/caption_button_layout.h"
#include "extension/captionbuttons/caption_button_toggle_agent.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/param_values.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/subclass/utility_window.h"
#include "support/os/dwm_bindings.h"
#include "support/os/host_switches.h"
#include "support/os/theme_bindings.h"
#include "support/os/version_flags.h"
#include "support/text/brace_lists.h"
#include "support/text/hex_text.h"
#include "support/windows/window_class.h"
#include "support/windows/window_dpi.h"
#include "support/windows/window_geometry.h"
#include "support/windows/window_owners.h"

namespace cadrelle::hook {
namespace {

std::atomic<int> g_metricsReads{0};

constexpr char kToggleAgentText[] = "\\name=ToggleButton\\action_kind=next\\type=CAPTIONBUTTONTOGGLE\\Enabled=-1";

bool Flag(const std::string& value) { return value != "0"; }

int Number(const std::string& value, int fallback) { return ParamInt(Value(value), fallback); }

int Scale(int value, int dpi, int systemDpi) { return systemDpi > 0 ? ::MulDiv(value, dpi, systemDpi) : value; }

}  // namespace

TEACaptionButtonTrigger::TEACaptionButtonTrigger() = default;

TEACaptionButtonTrigger::~TEACaptionButtonTrigger() { toggleAgent_.reset(); }

int TEACaptionButtonTrigger::FrameMetricsReads() noexcept { return g_metricsReads.load(); }

// ---- parameters and life cycle ------------------------------------------------------------

void TEACaptionButtonTrigger::Initialize() {
  TEATrigger::Initialize();
  SetDefaultAgentType(kCaptionButtonAgentType);
  prevWindowWidth_ = -1;
  toggleAgent_ = CreateObjectOfClassAs<IEACaptionButtonAgent>(kToggleAgentText, kCaptionButtonToggleAgentType);
}

void TEACaptionButtonTrigger::InitParam(const std::string& name, const std::string& value) {
  if (name == "skin") {
    skinName_ = value;
  } else if (name == "buttons_shift") {
    buttonsShift_ = Number(value, 0);
  } else if (name == "vertical_shift_enabled") {
    verticalShiftEnabled_ = Flag(value);
  } else if (name == "vertical_shift_mode") {
    verticalShiftMode_ = Number(value, 1) == 0 ? vsmAboutSystemButtons : vsmAboutWindowTop;
  } else if (name == "vertical_buttons_shift") {
    verticalButtonsShift_ = Number(value, 0);
  } else if (name == "toggle_button") {
    toggleButtonEnabled_ = Flag(value);
  } else if (name == "toggle_button_hint") {
    toggleButtonHint_ = HexToAnsiBytes(value);
    if (RefPtr<IToggleAgent> toggle = toggleAgent_.Query<IToggleAgent>()) toggle->SetHint(toggleButtonHint_);
  } else if (name == "menu_on_left_click_enabled") {
    menuOnLeftClickEnabled_ = Flag(value);
  } else if (name == "menu_on_left_click_delay") {
    menuOnLeftClickDelay_ = Number(value, 200);
  } else {
    TEATrigger::InitParam(name, value);
  }
}

void TEACaptionButtonTrigger::Init(const RefPtr<IItem>& owner) {
  TEATrigger::Init(owner);
  toggleWindowOpened_ = false;
  buttonsSqueezed_ = false;
  if (toggleAgent_) toggleAgent_->Init(RefPtr<IItem>(static_cast<ITrigger*>(this)));
}

void TEACaptionButtonTrigger::Done() {
  if (toggleAgent_) toggleAgent_->Done();
  TEATrigger::Done();
}

void TEACaptionButtonTrigger::Bind() {
  TEATrigger::Bind();
  pool_ = CurrentIconManagerPool();
  if (pool_ && !poolSubscribed_) {
    poolSubscribed_ = true;
    pool_->Subscribe(RefPtr<ISkinChangeSubscriber>(this));
  }
  if (RefPtr<IWindowHandler> handler = Handler(); handler && !propSubscribed_) {
    propSubscribed_ = true;
    handler->PropChangeSubscribe(RefPtr<IPropChangeSubscriber>(this));
  }
  if (toggleAgent_) toggleAgent_->Bind();
}

void TEACaptionButtonTrigger::Unbind() {
  if (toggleAgent_) toggleAgent_->Unbind();
  if (propSubscribed_) {
    propSubscribed_ = false;
    if (RefPtr<IWindowHandler> handler = Handler()) handler->PropChangeUnsubscribe(this);
  }
  if (poolSubscribed_) {
    poolSubscribed_ = false;
    if (pool_) pool_->Unsubscribe(this);
  }
  pool_.reset();
  {
    win::CriticalSectionLock lock(iconLock_);
    iconManager_.reset();
  }
  TEATrigger::Unbind();
}

bool TEACaptionButtonTrigger::IsProperWindow(HWND window) {
  RefPtr<IWindowHandler> handler = Handler();
  const bool forceCaption = handler && handler->GetProp("ForceCaptionButtons", 0) != 0;
  const bool forceMenu = handler && handler->GetProp("ForceSystemMenu", 0) != 0;
  return IsProperCaptionButtonWindow(CaptionButtonHosts(), ReadCaptionButtonWindowFacts(window, forceCaption, forceMenu));
}

void TEACaptionButtonTrigger::AttachWindow() {
  RefPtr<IWindowHandler> handler = Handler();
  HWND window = handler ? handler->GetWnd() : nullptr;
  const CaptionButtonHostFlags& hosts = CaptionButtonHosts();
  const std::wstring className = GetWindowClassName(window);
  attachedClassIsExcel7_ = className == L"EXCEL7";
  isMozillaWindow_ = className == L"MozillaWindowClass";
  isMozillaQuantumInWin10_ = isMozillaWindow_ && OSFlags().IsWin10OrGreater && GetHostVersionMajor() > 56;
  const bool chromium = handler && handler->IsGoogleChromeWindow();
  shouldPickColorFromWindow_ = isMozillaQuantumInWin10_ || chromium || hosts.revu;
  timersClosed_ = false;
  RefreshMetrics();
  OpenTheme();
  UpdateCompositionState();
  isRTL_ = (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
  runDrawTimerAlways_ = className == L"EXCEL7" || className.find(L"HwndWrapper[X1.exe;;") != std::wstring::npos;
  runDrawTimerNonComposited_ = chromium || (hosts.outlook && className == L"rctrl_renwnd32");
  liveMailCaptionWindow_ = ::FindWindowExW(window, nullptr, L"Browser Native Window Bar Class", nullptr);
  TEATrigger::AttachWindow();
  if (toggleAgent_) toggleAgent_->AttachWindow();
  if (handler && !officeSubscribed_) {
    officeSubscribed_ = true;
    handler->Office2007SubclassingSubscribe(RefPtr<IOffice2007MenuBarMessageHandler>(this));
  }
  UpdateDrawTimer();
  UpdateButtonsLayout();
  if (isComposition_) StartFloatingWindowCreateTimer();
  if (OSFlags().IsWin10OrGreater) {
    if (hosts.msoLoaded && GetHostVersionMajor() > 14) {
      std::string lower = skinName_;
      for (char& c : lower) c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
      if (lower.find("office2007") != std::string::npos) skinName_.clear();
    }
    OnSkinChanged(skinName_);
  }
}

void TEACaptionButtonTrigger::DetachWindow() {
  HWND window = Wnd();
  cachedBoundaries_.Drop();
  // The timers belong to the window's services, which free them. Nothing starts one again
  // until the next attach: a timer made now would outlive the services that own it.
  timersClosed_ = true;
  accessibilityTimer_.Release();
  accessibilityInterval_ = 0;
  titleBarColourTimer_.Release();
  toolTipTimer_.Release();
  hotTimer_.Release();
  menuOnLeftButtonHoldTimer_.Release();
  clickedAgent_.reset();
  toggleWindowTimer_.Release();
  drawTimer_.Release();
  getTextTimer_.Release();
  floatingCreateTimer_.Release();
  if (toggleAgent_ && toggleAgent_->IsAttached()) toggleAgent_->DetachWindow();
  if (toggleWindow_) DestroyUtilityWindow(toggleWindow_);
  toggleWindow_ = nullptr;
  toggleWindowOpened_ = false;
  DestroyFloatingWindow();
  DestroyToolTipWindow();
  CloseTheme();
  paintBuffer_.Reset();
  if (officeSubscribed_) {
    officeSubscribed_ = false;
    if (RefPtr<IWindowHandler> handler = Handler()) handler->Office2007SubclassingUnsubscribe(this);
  }
  TEATrigger::DetachWindow();
  // The buttons go with the next frame paint.
  if (!isComposition_ && window && ::IsWindow(window) && ::IsWindowVisible(window) && !::IsIconic(window))
    ::RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_NOERASE | RDW_NOINTERNALPAINT | RDW_INVALIDATE);
}

// ---- window facts -------------------------------------------------------------------------

HWND TEACaptionButtonTrigger::Wnd() {
  RefPtr<IWindowHandler> handler = Handler();
  return handler ? handler->GetWnd() : nullptr;
}

std::vector<RefPtr<IEACaptionButtonAgent>> TEACaptionButtonTrigger::ButtonAgents() {
  std::vector<RefPtr<IEACaptionButtonAgent>> result;
  RefPtr<IAgents> agents = GetAgents();
  if (!agents) return result;
  const int count = agents->Count();
  result.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) result.push_back(agents->GetItems(ItemIndex(i)).Query<IEACaptionButtonAgent>());
  return result;
}

bool TEACaptionButtonTrigger::ParamVisible(const RefPtr<IEACaptionButtonAgent>& agent, bool defaultValue) {
  return agent && ParamBool(agent->GetParamValue("visible", Value(defaultValue)), defaultValue);
}

bool TEACaptionButtonTrigger::WindowVisibleNotMinimized() {
  HWND window = Wnd();
  return window && IsWindowVisibleNotCloaked(window) && !::IsIconic(window);
}

bool TEACaptionButtonTrigger::IsCaptionlessHostWindow() {
  return IsCaptionlessButtonHost(CaptionButtonHosts(), ReadCaptionButtonWindowFacts(Wnd(), false, false));
}

TFormBorderStyle TEACaptionButtonTrigger::GetBorderStyle() {
  HWND window = Wnd();
  if (!window) return bsNone;
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  // The class only matters for a tool window, and a window's class never changes: the one
  // read at attach serves the buttons' every hit test and paint.
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  if (!(exStyle & WS_EX_TOOLWINDOW)) return BorderStyleFor(style, exStyle, std::wstring_view());
  if (IsAttached()) return BorderStyleFor(style, exStyle, attachedClassIsExcel7_ ? L"EXCEL7" : L"");
  return BorderStyleFor(style, exStyle, GetWindowClassName(window));
}

bool TEACaptionButtonTrigger::GetWindowActive() {
  if (windowActive_ == wa_Active) return true;
  if (windowActive_ == wa_Inactive) return false;
  const bool active = IsOwnerRelated(Wnd());
  windowActive_ = active ? wa_Active : wa_Inactive;
  return active;
}

const FrameMetrics& TEACaptionButtonTrigger::Metrics() {
  if (!metricsValid_) {
    metrics_ = ReadFrameMetrics();
    metricsValid_ = true;
    ++g_metricsReads;
  }
  return metrics_;
}


double TEACaptionButtonTrigger::FrameScale() {
  if (frameScale_ <= 0) frameScale_ = GetWindowScale(Wnd());
  return frameScale_;
}

POINT TEACaptionButtonTrigger::CursorPosition() {
  if (drawPassDepth_ > 0) {
    if (!drawPassCursorValid_) drawPassCursorValid_ = ::GetCursorPos(&drawPassCursor_) != FALSE;
    if (drawPassCursorValid_) return drawPassCursor_;
  }
  POINT cursor{};
  ::GetCursorPos(&cursor);
  return cursor;
}

POINT TEACaptionButtonTrigger::CalcOffset(bool ignoreFloating) {
  HWND window = Wnd();
  RefPtr<IWindowHandler> handler = Handler();
  OffsetFacts f;
  f.borderStyle = GetBorderStyle();
  f.maximized = GetWindowShowState(window) == 2;
  f.composited = isComposition_;
  f.win10 = OSFlags().IsWin10OrGreater;
  f.mozilla = isMozillaWindow_;
  f.mozillaQuantumWin10 = isMozillaQuantumInWin10_;
  f.chromium = handler && handler->IsGoogleChromeWindow();
  f.officeRibbon = CaptionButtonHosts().msoLoaded && hasNetUIHWnd_ && GetHostVersionMajor() > 14;
  f.themed = theme_ != nullptr;
  if (CaptionButtonHosts().devenv && IsDevenvHwndWrapperWindow(window) && ::GetWindow(window, GW_OWNER))
    f.devenvWpfOwned = true;
  if (liveMailCaptionWindow_) {
    RECT live{}, own{};
    if (::GetWindowRect(liveMailCaptionWindow_, &live) && ::GetWindowRect(window, &own)) {
      f.liveMailHeight = live.bottom - live.top;
      f.liveMailTop = live.top - own.top;
    }
  }
  if (floatingWindow_ && !ignoreFloating) {
    RECT own{};
    ::GetWindowRect(window, &own);
    f.relativeToFloating = true;
    f.windowWidth = own.right - own.left;
    f.buttonsBlockWidth = buttonsBlockWidth_;
  }
  return CalcFrameOffset(Metrics(), f);
}

int TEACaptionButtonTrigger::GetSystemButtonsWidth(bool ignoreAccessibility) {
  HWND window = Wnd();
  SystemButtonsFacts f;
  f.buttonCount = GetCaptionButtonCount(window);
  f.standardWidth = stdBtnWidth_;
  f.composited = isComposition_;
  f.toolWindow = IsToolWindowBorder(GetBorderStyle());
  f.maximized = GetWindowShowState(window) == 2;
  f.win10 = OSFlags().IsWin10OrGreater;
  f.mozilla = isMozillaWindow_;
  RefPtr<IWindowHandler> handler = Handler();
  const bool officeRibbon = CaptionButtonHosts().msoLoaded && hasNetUIHWnd_ && GetHostVersionMajor() > 14;
  const bool measuredKind = isComposition_ || (handler && handler->IsGoogleChromeWindow()) || officeRibbon ||
                            childrenEnumeratedInMozilla_;
  f.accessibilityWidth =
      accessibilityDataValid_ && !ignoreAccessibility && measuredKind ? systemButtonsWidthFromAccessibility_ : -1;
  return SystemButtonsWidthFor(f);
}

bool TEACaptionButtonTrigger::DrawExpected() { return IsAttached() && WindowVisibleNotMinimized(); }

HWND TEACaptionButtonTrigger::GetWindow() { return floatingWindow_ ? floatingWindow_ : Wnd(); }

RefPtr<TIconManager> TEACaptionButtonTrigger::GetIconManager() {
  win::CriticalSectionLock lock(iconLock_);
  return iconManager_;
}

bool TEACaptionButtonTrigger::IsFullscreenWindow() {
  HWND window = Wnd();
  const CaptionButtonHostFlags& hosts = CaptionButtonHosts();
  if (hosts.gomPlayer) {
    HWND video = ::FindWindowExW(window, nullptr, L"GomVideo", nullptr);
    RECT videoRect{}, own{};
    return video && ::GetWindowRect(video, &videoRect) && ::GetWindowRect(window, &own) && ::EqualRect(&videoRect, &own);
  }
  // The styles are all it reads of the window (the whole facts would read its class too).
  CaptionButtonWindowFacts facts;
  facts.style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  facts.exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  return IsFullscreenForButtons(hosts, facts);
}

int TEACaptionButtonTrigger::GetToggleWindowOffset() {
  RECT own{};
  ::GetWindowRect(Wnd(), &own);
  return (own.right - own.left) - squeezedButtonsBlockWidth_;
}

bool TEACaptionButtonTrigger::IsToggleButtonVisible() { return ParamVisible(toggleAgent_, false); }

int TEACaptionButtonTrigger::GetFloatingWindowVerticalOffset() {
  return isComposition_ && GetWindowShowState(Wnd()) != 2 ? floatingWindowShift_.y : 0;
}

POINT TEACaptionButtonTrigger::LeftmostVisibleButtonPoint() {
  if (!toggleAgent_) return {0, 0};
  const RECT r = toggleAgent_->GetScreenRect();
  return {r.left - 1, r.top};
}

// ---- theme and composition ------------------------------------------------------------------

void TEACaptionButtonTrigger::OpenTheme() {
  CloseTheme();
  if (!ThemesAvailable() || !ThemeApi().OpenThemeData) return;
  theme_ = ThemeApi().OpenThemeData(Wnd(), L"window");
}

void TEACaptionButtonTrigger::CloseTheme() {
  if (theme_ && ThemeApi().CloseThemeData) ThemeApi().CloseThemeData(theme_);
  theme_ = nullptr;
}

void TEACaptionButtonTrigger::UpdateCompositionState() {
  RefPtr<IWindowHandler> handler = Handler();
  isComposition_ = handler && !handler->IsMDI() && handler->GetProp("ForceDisableComposition", 0) == 0 &&
                   DwmIsCompositionEnabledDyn();
}

void TEACaptionButtonTrigger::PostService(WPARAM command, LPARAM lParam) {
  if (HWND window = Wnd()) ::PostMessageW(window, Messages().ServiceMessage, command, lParam);
}

void TEACaptionButtonTrigger::UpdateDrawTimer() {
  const bool run = runDrawTimerAlways_ || (runDrawTimerNonComposited_ && !isComposition_);
  if (!run) {
    drawTimer_.Stop();
    return;
  }
  if (!drawTimer_.Running()) drawTimer_.Start(Handler(), 100, [this] { Draw(); });
}

// ---- layout ---------------------------------------------------------------------------------

void TEACaptionButtonTrigger::UpdateButtonsLayout() {
  HWND window = Wnd();
  if (!window || ::IsIconic(window)) return;
  StartAccessibilityCheck();
  RefPtr<IWindowHandler> handler = Handler();
  const TFormBorderStyle border = GetBorderStyle();
  const bool toolWindow = IsToolWindowBorder(border);
  const bool themed = theme_ != nullptr && ThemeApi().IsThemeActive && ThemeApi().IsThemeActive();
  RefPtr<TIconManager> icons = GetIconManager();

  // The standard width of one button.
  stdBtnWidth_ = toolWindow ? ButtonSizes().small.cx : ButtonSizes().button[isComposition_ ? 1 : 0].cx;
  const TManagedIcon* background =
      (themed && icons) ? icons->GetMainBackgroundIcon(toolWindow ? bgsSmall : bgsNormal) : nullptr;
  if (IsValid(background) && (!OSFlags().IsWin10OrGreater || isComposition_))
    stdBtnWidth_ = background->Width + background->Margins;
  const int dpi = handler ? handler->GetWindowNonClientDPI() : 96;
  const int systemDpi = static_cast<int>(GetSystemDpi());
  if (OSFlags().IsWinVistaOrGreater && IsValid(background) && icons && icons->CurrentDPI() > 0 && dpi != icons->CurrentDPI())
    stdBtnWidth_ = ::MulDiv(stdBtnWidth_, dpi, icons->CurrentDPI());
  if (themed && !IsValid(background)) stdBtnWidth_ -= 2;

  POINT offset = CalcOffset(true);
  offset.x = Scale(offset.x, dpi, systemDpi);
  offset.y = Scale(offset.y, dpi, systemDpi);

  RECT own{};
  ::GetWindowRect(window, &own);
  // The input and the result are kept with their lists' room: the layout runs at every frame paint.
  LayoutInput& in = layoutInput_;
  in.titleBarControlsWidth = 0;
  in.buttons.clear();
  in.windowWidth = own.right - own.left;
  in.offset = offset;
  in.themed = themed;
  in.systemButtonsWidth = GetSystemButtonsWidth(false);
  in.standardWidth = stdBtnWidth_;
  in.buttonsShift = buttonsShift_;
  if (accessibilityDataValid_) {
    in.titleBarControlsWidth = titleBarControlsWidthFromAccessibility_;
  } else if (handler && handler->IsTabbedContainerWindow() && isComposition_ && GetWindowShowState(window) == 2) {
    if (HWND plus = ::FindWindowExW(window, nullptr, L"TButton", L"+")) {
      RECT plusRect{};
      ::GetWindowRect(plus, &plusRect);
      POINT right{plusRect.right, plusRect.top};
      ::ScreenToClient(window, &right);
      in.titleBarControlsWidth = right.x;
    }
  }
  in.toggleEnabled = toggleButtonEnabled_;
  in.toggleWidth = toggleAgent_ ? toggleAgent_->GetWidth() : 0;
  in.composited = isComposition_;
  in.toolWindow = toolWindow;
  in.maximized = GetWindowShowState(window) == 2;
  in.verticalShiftEnabled = verticalShiftEnabled_;
  in.verticalShiftMode = verticalShiftMode_;
  in.drawShift = floatingWindowDrawShift_;
  ForEachButtonAgent([&](const RefPtr<IEACaptionButtonAgent>& agent) {
    LayoutButton b;
    b.visible = ParamVisible(agent, true);
    b.width = agent ? agent->GetWidth() : 0;
    b.separator = agent && SameTextAscii(ParamText(agent->GetParamValue("type", Value(std::string()))), kCaptionButtonSeparatorType);
    in.buttons.push_back(b);
    return false;
  });

  LayoutResult& out = layoutResult_;
  LayoutCaptionButtons(in, out);
  std::size_t i = 0;
  ForEachButtonAgent([&](const RefPtr<IEACaptionButtonAgent>& agent) {
    // The list cannot change under the layout; a longer one would only leave its tail alone.
    if (i >= out.buttons.size()) return true;
    const PlacedButton& placed = out.buttons[i++];
    if (!agent) return false;
    agent->SetIsSqueezed(placed.squeezed);
    agent->SetLeft(placed.left);
    agent->SetTop(placed.top);
    agent->SetCorner(placed.corner);
    return false;
  });
  if (toggleAgent_) {
    toggleAgent_->SetLeft(out.toggle.left);
    toggleAgent_->SetTop(out.toggle.top);
    toggleAgent_->SetCorner(out.toggle.corner);
    toggleAgent_->SetParamValue("visible", Value(out.toggleVisible));
  }
  buttonsSqueezed_ = out.toggleVisible;
  if (out.toggleVisible) PostService(service::CreateToggleWindow);
  else if (toggleWindow_) PostService(service::DestroyToggleWindow);
  if (out.buttonsBlockWidth != buttonsBlockWidth_) {
    buttonsBlockWidth_ = out.buttonsBlockWidth;
    if (isComposition_ && floatingWindow_) {
      UpdateFloatingWindowPosition(nullptr);
      UpdateFloatingWindowRegion();
      RecreateFloatingWindowBitmap();
    }
  }
  squeezedButtonsBlockWidth_ = out.squeezedBlockWidth;
}

// ---- drawing --------------------------------------------------------------------------------

void TEACaptionButtonTrigger::Draw() {
  if (!GetOwner() || !GetIconManager() || !DrawExpected()) return;
  if (isComposition_ && (!floatingWindow_ || !floatingWindowDC_)) return;
  RECT client{};
  if (isComposition_) {
    ::GetClientRect(floatingWindow_, &client);
    ::FillRect(floatingWindowDC_, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  }
  if (!IsFullscreenWindow()) {
    HWND window = Wnd();
    const bool captioned = (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    if (captioned || IsCaptionlessHostWindow()) {
      windowStyleChecked_ = true;
      struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
      } clear{windowStyleChecked_};
      StopHotTimer();
      // One window DC and one cursor position for the whole pass: the first button that asks
      // for them takes them (GetWindowDC, CursorPosition), the others get the same, and the DC
      // goes back when the pass ends.
      struct Pass {
        TEACaptionButtonTrigger& trigger;
        explicit Pass(TEACaptionButtonTrigger& t) noexcept : trigger(t) { ++trigger.drawPassDepth_; }
        ~Pass() {
          if (--trigger.drawPassDepth_ > 0) return;
          trigger.drawPassCursorValid_ = false;
          if (HDC dc = trigger.drawPassDc_) {
            trigger.drawPassDc_ = nullptr;
            trigger.ReleaseWindowDC(dc, false);
          }
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
      } pass(*this);
      if (IsToggleButtonVisible()) toggleAgent_->Draw(nullptr);
      ForEachButtonAgent([&](const RefPtr<IEACaptionButtonAgent>& agent) {
        if (agent && ParamVisible(agent, true) && !agent->GetIsSqueezed()) agent->Draw(nullptr);
        return false;
      });
    }
  }
  if (isComposition_) {
    SIZE size{client.right - client.left, client.bottom - client.top};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(floatingWindowTransparency_), AC_SRC_ALPHA};
    ::UpdateLayeredWindow(floatingWindow_, nullptr, nullptr, &size, floatingWindowDC_, &source, 0, &blend, ULW_ALPHA);
  }
}

void TEACaptionButtonTrigger::UpdateMainWindowFrame(UINT rdwFlags) {
  if (isComposition_ || !DrawExpected()) return;
  HWND window = Wnd();
  ::RedrawWindow(window, nullptr, nullptr, rdwFlags | RDW_FRAME | RDW_NOERASE | RDW_NOINTERNALPAINT | RDW_INVALIDATE);
  RefPtr<IWindowHandler> handler = Handler();
  if (HWND ribbon = handler ? handler->GetOffice2007MenuBarWnd() : nullptr)
    ::RedrawWindow(ribbon, nullptr, nullptr,
                   RDW_FRAME | RDW_UPDATENOW | RDW_NOERASE | RDW_NOINTERNALPAINT | RDW_INVALIDATE);
}

HDC TEACaptionButtonTrigger::GetWindowDC(bool forToggleWindow) {
  if (forToggleWindow) return toggleWindow_ ? ::GetDC(toggleWindow_) : nullptr;
  if (floatingWindow_) return floatingWindowDC_;
  if (drawPassDepth_ > 0) {
    if (!drawPassDc_) drawPassDc_ = FrameDC();
    return drawPassDc_;
  }
  return FrameDC();
}

HDC TEACaptionButtonTrigger::FrameDC() {
  HWND window = Wnd();
  const CaptionButtonHostFlags& hosts = CaptionButtonHosts();
  if (hosts.foxitReader || (hosts.intellect && GetWindowClassName(window) == L"TfrmMain")) {
    RefPtr<IWindowHandler> handler = Handler();
    if (HWND ribbon = handler ? handler->GetOffice2007MenuBarWnd() : nullptr) return ::GetWindowDC(ribbon);
  }
  return ::GetWindowDC(window);
}

void TEACaptionButtonTrigger::ReleaseWindowDC(HDC dc, bool forToggleWindow) {
  if (!dc || dc == floatingWindowDC_) return;
  // The paint pass's DC goes back when the pass ends.
  if (!forToggleWindow && dc == drawPassDc_ && drawPassDepth_ > 0) return;
  if (forToggleWindow) {
    ::ReleaseDC(toggleWindow_, dc);
    return;
  }
  HWND window = ::WindowFromDC(dc);
  ::ReleaseDC(window ? window : Wnd(), dc);
}

}  // namespace cadrelle::hook
