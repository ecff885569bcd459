// The caption-button trigger's title-bar measurement: a window timer that measures Mozilla and
// Chromium windows and windows with an Office ribbon through accessibility
// (title_bar_measure.h), adapts its interval to the cost of the last run, runs only while the
// window is in the foreground, and reruns the layout when the result changed.
#include "extension/captionbuttons/caption_button_hosts.h"
#include "extension/captionbuttons/caption_button_trigger.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/monitor/global_monitor_client.h"
#include "support/os/dwm_bindings.h"
#include "support/os/host_switches.h"
#include "support/os/version_flags.h"
#include "support/windows/process_path.h"
#include "support/windows/visible_window_rect.h"
#include "support/windows/window_dpi.h"
#include "support/windows/window_geometry.h"
#include "support/windows/window_text.h"

namespace cadrelle::hook {
namespace {

// The accessibility trees of this process's windows, walked with COM ready on the thread.
class LiveTitleBarWalker final : public ITitleBarWalker {
 public:
  void Walk(HWND window, AccessibleObjectKind kind, const AccessibleWalkOptions& options,
            const AccessibleCallback& callback) override {
    EnumAccessibleChildren(window, kind, options, callback);
  }
  bool Locate(const AccessibleElementRef& element, RECT& rect) override {
    if (!element.object) return false;
    VARIANT child;
    ::VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = element.childId;
    LONG left = 0, top = 0, width = 0, height = 0;
    if (FAILED(element.object->accLocation(&left, &top, &width, &height, child))) return false;
    rect = {left, top, left + width, top + height};
    return true;
  }
  bool ScreenReaderOn() override {
    BOOL on = FALSE;
    return ::SystemParametersInfoW(SPI_GETSCREENREADER, 0, &on, 0) && on;
  }
  void SetScreenReader(bool on) override { ::SystemParametersInfoW(SPI_SETSCREENREADER, on ? 1 : 0, nullptr, 0); }
};

TitleBarHost ThisHost() {
  const std::wstring& name = GetHostExeName();
  TitleBarHost host;
  host.slack = CaptionButtonHosts().slack;
  host.vivaldi = name == L"vivaldi.exe";
  host.opera = name == L"opera.exe";
  host.chromeOrEdge = name == L"chrome.exe" || name == L"msedge.exe";
  host.msoLoaded = CaptionButtonHosts().msoLoaded;
  host.major = GetHostVersionMajor();
  host.minor = GetHostVersionMinor();
  return host;
}

}  // namespace

bool TEACaptionButtonTrigger::MeasuresTitleBar() {
  RefPtr<IWindowHandler> handler = Handler();
  return isMozillaWindow_ || (handler && handler->IsGoogleChromeWindow()) || hasNetUIHWnd_;
}

void TEACaptionButtonTrigger::StartAccessibilityCheck() {
  if (!IsAttached() || timersClosed_ || !MeasuresTitleBar()) return;
  if (accessibilityInterval_ == 0) accessibilityInterval_ = FirstAccessibilityInterval(CaptionButtonHosts().msoLoaded);
  if (!accessibilityTimer_.Running())
    accessibilityTimer_.Start(Handler(), accessibilityInterval_, [this] { OnAccessibilityCheckTimer(); });
}

TitleBarFacts TEACaptionButtonTrigger::ReadTitleBarFacts() {
  RefPtr<IWindowHandler> handler = Handler();
  HWND window = Wnd();
  TitleBarFacts f;
  f.window = window;
  ::GetWindowRect(window, &f.windowRect);
  f.rtl = (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
  f.zoomed = ::IsZoomed(window) != FALSE;
  f.chromium = handler && handler->IsGoogleChromeWindow();
  f.mozilla = isMozillaWindow_;
  f.mozillaQuantumWin10 = isMozillaQuantumInWin10_;
  f.composited = isComposition_;
  f.vistaOrLater = OSFlags().IsWinVistaOrGreater;
  f.win10 = OSFlags().IsWin10OrGreater;
  f.win10Above17762 = f.win10 && GetWindowsBuildNumber() > 17762;
  f.hasNetUIHWnd = hasNetUIHWnd_;
  if (HWND ribbon = handler ? handler->GetOffice2007MenuBarWnd() : nullptr;
      ribbon && ::IsWindow(ribbon) && IsWindowVisibleNotCloaked(ribbon))
    f.ribbon = ribbon;
  f.host = ThisHost();
  f.workArea = MMCGetDesktopMonitorWorkRectForWindow(window);
  f.visibleRect = GetVisibleWindowRect(window);
  if (f.zoomed && f.chromium) ::IntersectRect(&f.visibleRect, &f.visibleRect, &f.workArea);
  ::GetClientRect(window, &f.clientScreen);
  ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&f.clientScreen), 2);
  if (toggleAgent_) {
    f.toggleTop = toggleAgent_->GetTop();
    f.toggleWidth = toggleAgent_->GetWidth();
    f.toggleHeight = toggleAgent_->GetHeight();
  } else {
    // No toggle button kind: a standard button stands in for its size.
    f.toggleWidth = stdBtnWidth_;
    f.toggleHeight = GetCaptionButtonSize(isComposition_).cy;
  }
  f.stdBtnWidth = stdBtnWidth_;
  f.buttonsShift = buttonsShift_;
  f.floatingDrawShift = floatingWindowDrawShift_;
  f.systemButtonsWidth = GetSystemButtonsWidth(true);
  f.ncDpi = handler ? handler->GetWindowNonClientDPI() : 96;
  f.windowDpi = handler ? handler->GetWindowDPI() : 96;
  f.systemDpi = static_cast<int>(GetSystemDpi());
  f.cyCaption = ::GetSystemMetrics(SM_CYCAPTION);
  f.cyFrame = ::GetSystemMetrics(SM_CYFRAME);
  f.systemMenuShown = systemMenuShown_;
  f.shouldPickColor = shouldPickColorFromWindow_;
  f.toggleWindowBusy = IsToggleWindowOpened() || IsToggleWindowSizing();
  f.inSizeMove = handler && handler->InSizeMoveLoop();
  return f;
}

void TEACaptionButtonTrigger::OnAccessibilityCheckTimer() {
  HWND window = Wnd();
  if (!IsAttached() || timersClosed_ || !window) return;
  RefPtr<IWindowHandler> handler = Handler();
  const bool chromium = handler && handler->IsGoogleChromeWindow();
  if (isMozillaWindow_) {
    const DWORD container = FindProcessIdByExeName(L"plugin-container.exe", ::GetCurrentProcessId());
    if (container == 0) {
      mozillaPluginContainerPID_ = 0;
    } else if (container != mozillaPluginContainerPID_) {
      // A new plug-in process is still building its windows: measure at the next tick.
      mozillaPluginContainerPID_ = container;
      accessibilityInterval_ = 5000;
      accessibilityTimer_.Start(handler, accessibilityInterval_, [this] { OnAccessibilityCheckTimer(); });
      return;
    }
  }
  accessibilityTimer_.Stop();
  const ULONGLONG started = ::GetTickCount64();
  if (IsWindowVisibleNotCloaked(window) && !::IsIconic(window)) {
    if (chromium && !msaaActivatedInChromium_) {
      // Chromium builds its accessibility tree only once asked for it through this child.
      if (HWND legacy = ::FindWindowExW(window, nullptr, L"Chrome_RenderWidgetHostHWND", L"Chrome Legacy Window")) {
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(legacy, WM_GETOBJECT, static_cast<WPARAM>(0xFFFFFFFCu), 1, SMTO_ABORTIFHUNG, 1000,
                              &ignored);
        msaaActivatedInChromium_ = true;
      }
    }
    const TitleBarFacts facts = ReadTitleBarFacts();
    LiveTitleBarWalker walker;
    // The walk marshals the elements through COM, which this thread may not have set up.
    const win::ComInit com;
    TitleBarMeasurement measurement = MeasureTitleBar(facts, walker, cachedBoundaries_);
    ++accessibilityRuns_;
    ApplyMeasurement(measurement);
  }
  if (!IsAttached() || timersClosed_ || !Wnd()) return;
  const auto elapsed = static_cast<unsigned>(std::min<ULONGLONG>(::GetTickCount64() - started, 100000));
  accessibilityInterval_ = NextAccessibilityInterval(elapsed, CaptionButtonHosts().msoLoaded);
  if (::GetForegroundWindow() == window)
    accessibilityTimer_.Start(Handler(), accessibilityInterval_, [this] { OnAccessibilityCheckTimer(); });
}

void TEACaptionButtonTrigger::ApplyMeasurement(const TitleBarMeasurement& m) {
  lastMeasurement_ = m;
  childrenEnumeratedInMozilla_ = m.childrenEnumeratedInMozilla;
  if (m.pickPointSet) {
    pickColorFromWindowPt_ = m.pickPoint;
    if (m.postColourRecompute) PostService(service::RecomputeColourScheme);
  }
  const bool changed = m.valid != accessibilityDataValid_ ||
                       (m.valid && (m.systemButtonsWidth != systemButtonsWidthFromAccessibility_ ||
                                    m.titleBarControlsWidth != titleBarControlsWidthFromAccessibility_));
  accessibilityDataValid_ = m.valid;
  if (m.valid) {
    systemButtonsWidthFromAccessibility_ = m.systemButtonsWidth;
    titleBarControlsWidthFromAccessibility_ = m.titleBarControlsWidth;
  }
  if (!changed) return;
  HWND window = Wnd();
  UpdateButtonsLayout();
  RefPtr<IWindowHandler> handler = Handler();
  RECT strip{};
  ::GetWindowRect(window, &strip);
  const int ncDpi = handler ? handler->GetWindowNonClientDPI() : 96;
  strip.bottom = strip.top + ::MulDiv(::MulDiv(::GetSystemMetrics(SM_CYCAPTION), 3, 2), ncDpi,
                                      static_cast<int>(GetSystemDpi()));
  UpdateFloatingWindowPosition(&strip);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&strip), 2);
  ::InvalidateRect(window, &strip, TRUE);
  // Buttons painted into the frame move with the frame's next paint.
  UpdateMainWindowFrame(0);
}

void TEACaptionButtonTrigger::SlackCaptionChanged() {
  RefPtr<IWindowHandler> handler = Handler();
  if (!CaptionButtonHosts().slack || !handler || !handler->IsGoogleChromeWindow()) return;
  const std::wstring text = GetWindowTextTimeoutW(Wnd(), 200);
  if (cachedBoundaries_.right.found && text == L"Slack") {
    cachedBoundaries_.Drop();
    accessibilityTimer_.Stop();
  }
  if (!cachedBoundaries_.right.found && text.size() > 5 && text.find(L'|') != std::wstring::npos) {
    UpdateColorScheme(0);
    StartAccessibilityCheck();
  }
}

void TEACaptionButtonTrigger::SlackStyleChanged() {
  if (CaptionButtonHosts().slack && IsProperWindow(Wnd())) cachedBoundaries_.Drop();
}

}  // namespace cadrelle::hook
