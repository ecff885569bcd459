#pragma once
// The caption-button trigger ("CAPTIONBUTTONTRIGGER"): puts a rule's buttons (its agents, agent
// 0 the rightmost) into the title bar of the window, left of the window's own buttons, and a
// toggle button for those that do not fit. It measures the frame and the window's own buttons
// (caption_button_geometry.h), lays the buttons out (caption_button_layout.h) and paints them:
// without desktop composition straight into the window's frame through its window DC, again
// after every message that repaints the frame; with composition into a layered, click-through
// floating window kept over the caption (caption_button_floating.cpp).
//
// Decisions beyond the plain design:
//   - the frame metrics that CalcOffset needs are read once and kept until the settings, the
//     theme or the DPI change (the buttons' hit tests ask for the offset on every mouse move);
//   - the icon set arrives from the pool on the dispatcher's thread: it is swapped under a lock,
//     and the window's thread works on its own reference;
//   - without a registered toggle agent the trigger works without one (its width is 0).
#include <windows.h>

#include <string>
#include <vector>

#include "extension/captionbuttons/caption_button_contract.h"
#include "extension/captionbuttons/caption_button_geometry.h"
#include "extension/captionbuttons/caption_button_layout.h"
#include "extension/captionbuttons/caption_paint_buffer.h"
#include "extension/captionbuttons/icon_manager_pool.h"
#include "extension/captionbuttons/title_bar_measure.h"
#include "extension/parts/part_timer.h"
#include "hookengine/framework/trigger.h"
#include "support/windows/window_method.h"
#include "support/win/critical_section.h"

namespace cadrelle::hook {

enum TWindowActive : int { wa_Undefined, wa_Active, wa_Inactive };
enum TToolTipState : int { ttsHidden, ttsVisible, ttsActivating };

// Where the buttons' tool tip goes for a cursor: 20 pixels below it, moved left so that its
// right edge stays in the work area, and 40 pixels up when its bottom would leave it.
POINT PlaceCaptionToolTip(POINT cursor, SIZE tip, const RECT& workArea) noexcept;

class TEACaptionButtonTrigger : public TEATrigger,
                                public IEACaptionButtonAgentOwner,
                                public IOffice2007MenuBarMessageHandler,
                                public IPropChangeSubscriber,
                                public ISkinChangeSubscriber {
 public:
  TEACaptionButtonTrigger();
  ~TEACaptionButtonTrigger() override;

  // Life cycle.
  void Init(const RefPtr<IItem>& owner) override;
  void Done() override;
  void Bind() override;
  void Unbind() override;
  bool IsProperWindow(HWND window) override;
  void AttachWindow() override;
  void DetachWindow() override;
  bool BeforeMessage(TMessage& message) override;
  void AfterMessage(TMessage& message, bool beforeHandled) override;

  // IEACaptionButtonAgentOwner
  TFormBorderStyle GetBorderStyle() override;
  bool GetWindowActive() override;
  POINT CalcOffset(bool ignoreFloating) override;
  void PrepareHotTimer() override;
  bool DrawExpected() override;
  void Draw() override;
  void UpdateMainWindowFrame(UINT rdwFlags) override;
  void ActivateToolTip(const RefPtr<IEACaptionButtonAgent>& agent) override;
  void HideToolTipWindow(bool fullHide) override;
  void UpdateHintText(const RefPtr<IEACaptionButtonAgent>& agent) override;
  HANDLE GetThemeHandle() override { return theme_; }
  HWND GetWindow() override;
  HDC GetWindowDC(bool forToggleWindow) override;
  void ReleaseWindowDC(HDC dc, bool forToggleWindow) override;
  void Changed() override { UpdateButtonsLayout(); }
  RefPtr<TIconManager> GetIconManager() override;
  bool IsFullscreenWindow() override;
  bool CheckComposition() override { return isComposition_; }
  void OnToggleButtonClick() override;
  int GetToggleWindowOffset() override;
  HWND GetToggleWindow() override { return toggleWindow_; }
  bool IsToggleButtonVisible() override;
  bool IsToggleWindowOpened() override { return toggleWindowOpened_; }
  bool IsToggleWindowSizing() override;
  bool IsVerticalShiftEnabled() override { return verticalShiftEnabled_; }
  int GetVerticalShift() override { return verticalButtonsShift_; }
  TVerticalShiftMode GetVerticalShiftMode() override { return verticalShiftMode_; }
  int GetSqueezedButtonsBlockWidth() override { return squeezedButtonsBlockWidth_; }
  void StartTimer_MenuOnLeftButtonHold(const RefPtr<IEACaptionButtonAgent>& clickedAgent) override;
  void StopTimer_MenuOnLeftButtonHold() override;
  int GetFloatingWindowVerticalOffset() override;
  bool IsMozillaQuantumInWin10() override { return isMozillaQuantumInWin10_; }
  // A zeroed scheme when the set draws its icons as they are.
  TWin10ColorScheme GetColorScheme() override;
  bool ShouldPickColorFromWindow() override { return shouldPickColorFromWindow_; }
  COLORREF PickColorFromWindowPoint() override { return 0; }
  bool HasNetUIHWnd() override { return hasNetUIHWnd_; }
  bool WindowStyleChecked() override { return windowStyleChecked_; }
  POINT LeftmostVisibleButtonPoint() override;
  const CaptionButtonSizes& ButtonSizes() override { return Metrics().buttons; }
  double FrameScale() override;
  HDC PaintBuffer(int width, int height, bool rtl) override { return paintBuffer_.Select(width, height, rtl); }
  POINT CursorPosition() override;

  // IOffice2007MenuBarMessageHandler: the ribbon child of Office-like hosts.
  void WindowSubclassed() override;
  bool BeforeChildMessage(HWND child, TMessage& message) override;
  void AfterChildMessage(HWND child, TMessage& message, bool beforeHandled) override;

  // IPropChangeSubscriber
  void OnPropChanged(std::string_view name, std::uintptr_t value) override;
  // ISkinChangeSubscriber (may come from the rule dispatcher's thread).
  void OnSkinChanged(const std::string& skinName) override;
  void OnDestroy() override;

  // What tests read.
  const std::string& SkinName() const noexcept { return skinName_; }
  int ButtonsShift() const noexcept { return buttonsShift_; }
  bool ToggleButtonEnabled() const noexcept { return toggleButtonEnabled_; }
  int MenuOnLeftClickDelay() const noexcept { return menuOnLeftClickDelay_; }
  bool MenuOnLeftClickEnabled() const noexcept { return menuOnLeftClickEnabled_; }
  int ButtonsBlockWidth() const noexcept { return buttonsBlockWidth_; }
  int StandardButtonWidth() const noexcept { return stdBtnWidth_; }
  TWindowActive WindowActiveState() const noexcept { return windowActive_; }
  RefPtr<IEACaptionButtonAgent> ToggleAgent() const { return toggleAgent_; }
  HWND FloatingWindow() const noexcept { return floatingWindow_; }
  bool FloatingWindowReady() const noexcept { return floatingWindowReady_; }
  int FloatingWindowHeight() const noexcept { return floatingWindowHeight_; }
  // Makes the floating window now, as the creation timer would with composition on (Wine has
  // no composition): the tests of its procedure and z-order guard.
  void CreateFloatingWindowForTests();
  // How often the frame metrics were read (the benchmark checks they are kept).
  static int FrameMetricsReads() noexcept;
  // The title-bar measurement (caption_button_measurement.cpp): one run now, as its timer
  // would run it, and what it left.
  void RunAccessibilityCheckForTests() { OnAccessibilityCheckTimer(); }
  bool AccessibilityDataValid() const noexcept { return accessibilityDataValid_; }
  int SystemButtonsWidthFromAccessibility() const noexcept { return systemButtonsWidthFromAccessibility_; }
  int TitleBarControlsWidthFromAccessibility() const noexcept { return titleBarControlsWidthFromAccessibility_; }
  bool ChildrenEnumeratedInMozilla() const noexcept { return childrenEnumeratedInMozilla_; }
  unsigned AccessibilityCheckInterval() const noexcept { return accessibilityInterval_; }
  bool AccessibilityCheckRunning() const noexcept { return accessibilityTimer_.Running(); }
  bool SlackBoundariesCached() const noexcept { return cachedBoundaries_.Both(); }
  int AccessibilityRuns() const noexcept { return accessibilityRuns_; }
  // The title-bar colours (caption_button_colours.cpp), whatever the set asks for.
  const TWin10ColorScheme& ColorSchemeForTests() const noexcept { return colorScheme_; }
  int ApplicationFrameReads() const noexcept { return applicationFrameReads_; }
  bool TitleBarColourTimerRunning() const noexcept { return titleBarColourTimer_.Running(); }
  // The tool tip (caption_button_tooltip.cpp).
  HWND ToolTipWindow() const noexcept { return toolTipWnd_; }
  TToolTipState ToolTipState() const noexcept { return toolTipState_; }
  bool HotTimerRunning() const noexcept { return hotTimer_.Running(); }
  // The held-button menu (caption_button_hold_menu.cpp).
  bool MenuOnLeftButtonHoldTimerRunning() const noexcept { return menuOnLeftButtonHoldTimer_.Running(); }
  int HeldButtonMenus() const noexcept { return heldButtonMenus_; }
  // The toggle window (caption_button_toggle_window.cpp).
  int ToggleWindowCurrentWidth() const noexcept { return toggleWindowCurrentWidth_; }
  int ToggleWindowMaxWidth() const noexcept { return toggleWindowMaxWidth_; }
  const TitleBarMeasurement& LastMeasurement() const noexcept { return lastMeasurement_; }
  POINT PickColorPointForTests() const noexcept { return pickColorFromWindowPt_; }

 protected:
  void Initialize() override;
  void InitParam(const std::string& name, const std::string& value) override;

 private:
  HWND Wnd();
  RefPtr<IWindowHandler> Handler() { return TEATrigger::GetWindowHandler(); }
  std::vector<RefPtr<IEACaptionButtonAgent>> ButtonAgents();
  // f(agent) for every agent in order (null for one that is no caption button) until f answers
  // true, without a list of its own: the paint, the layout and the ribbon's messages run it.
  template <class F>
  void ForEachButtonAgent(F&& f) {
    RefPtr<IAgents> agents = GetAgents();
    if (!agents) return;
    const int count = agents->Count();
    for (int i = 0; i < count; ++i)
      if (f(agents->GetItems(ItemIndex(i)).template Query<IEACaptionButtonAgent>())) return;
  }
  bool ParamVisible(const RefPtr<IEACaptionButtonAgent>& agent, bool defaultValue);
  bool WindowVisibleNotMinimized();
  bool IsCaptionlessHostWindow();
  void UpdateButtonsLayout();
  int GetSystemButtonsWidth(bool ignoreAccessibility);
  const FrameMetrics& Metrics();
  void RefreshMetrics() {
    metricsValid_ = false;
    frameScale_ = 0;
  }
  void OpenTheme();
  void CloseTheme();
  void UpdateCompositionState();
  void PostService(WPARAM command, LPARAM lParam = 0);
  // The DC of the window's frame (or of the ribbon in the hosts that paint there).
  HDC FrameDC();
  void CloseToggleWindowIfOpen();
  RefPtr<IEACaptionButtonAgent> HitTestAgents(POINT point);
  bool HandleClientClick(TMessage& message);
  void HandleServiceAfter(TMessage& message);
  void UpdateDrawTimer();

  // Title-bar measurement (caption_button_measurement.cpp).
  bool MeasuresTitleBar();
  void StartAccessibilityCheck();
  void OnAccessibilityCheckTimer();
  TitleBarFacts ReadTitleBarFacts();
  void ApplyMeasurement(const TitleBarMeasurement& measurement);
  void SlackCaptionChanged();
  void SlackStyleChanged();

  // Title-bar colours (caption_button_colours.cpp).
  bool DesaturatedSet();
  void UpdateColorScheme(int mode);
  void UpdateColorSchemeFromApplicationFrame();
  void TitleBarColoursChanged();
  bool HandleColourService(TMessage& message);
  void RefreshColoursAfterSkinChange();
  void RefreshFrameColours();

  // Tool tip and hot tracking (caption_button_tooltip.cpp).
  void CreateToolTipWindow();
  void SendToolTipText(const std::string& hint);
  void TrackToolTip(bool on);
  void OnToolTipTimer();
  void ShowToolTip();
  void DestroyToolTipWindow();
  void StopHotTimer();
  void OnHotTimer();

  // Held-button menu (caption_button_hold_menu.cpp).
  void OnMenuOnLeftButtonHoldTimer();

  // Toggle window (caption_button_toggle_window.cpp).
  void UpdateTogglePicture();
  void CreateToggleWindow();
  void DestroyToggleWindow();
  void ApplyToggleWindowTransparency();
  int GetMaximizedVerticalShift();
  RECT GetToggleWindowRect(const RECT& windowRect);
  void OnToggleWindowTimer();
  // One animation step now when the timer is late (the window is busy with its messages).
  void StepToggleWindowIfDue();
  // The open or sliding toggle window moved with the window.
  void FollowWithToggleWindow();
  bool CursorOnToggleOrSqueezed(POINT screenPoint);
  void ToggleWindowProc(HWND window, WindowMessage& message);

  // Floating window (caption_button_floating.cpp).
  void StartFloatingWindowCreateTimer();
  void OnFloatingWindowCreateTimer();
  void CreateFloatingWindow();
  void FloatingWindowProc(HWND window, WindowMessage& message);
  void RecreateFloatingWindowBitmap();
  bool UpdateFloatingWindowPosition(const RECT* rect);
  void ApplyFloatingWindowShift(RECT& rect);
  RECT FloatingTarget(const RECT* windowRect);
  void UpdateFloatingWindowRegion();
  void UpdateFloatingWindowZOrder();
  void ReadFloatingWindowTransparency();
  void DestroyFloatingWindow();
  void FloatingWindowPosChanging(WINDOWPOS& pos);
  void FloatingWindowPosChanged(const WINDOWPOS& pos);
  void SyncFloatingWindowVisibility(bool show);

  // The layout's input and result, kept with their lists' room (the layout runs at every frame
  // paint).
  LayoutInput layoutInput_;
  LayoutResult layoutResult_;

  // Parameters.
  std::string skinName_;
  int buttonsShift_ = 0;
  bool verticalShiftEnabled_ = false;
  TVerticalShiftMode verticalShiftMode_ = vsmAboutSystemButtons;
  int verticalButtonsShift_ = 0;
  bool toggleButtonEnabled_ = false;
  std::string toggleButtonHint_;
  bool menuOnLeftClickEnabled_ = false;
  int menuOnLeftClickDelay_ = 0;

  // State.
  TWindowActive windowActive_ = wa_Undefined;
  int prevWindowWidth_ = -1;
  bool windowStyleChecked_ = false;
  bool runDrawTimerAlways_ = false;
  bool runDrawTimerNonComposited_ = false;
  HANDLE theme_ = nullptr;
  bool isComposition_ = false;
  bool isRTL_ = false;
  HWND liveMailCaptionWindow_ = nullptr;
  int buttonsBlockWidth_ = 0;
  int squeezedButtonsBlockWidth_ = 0;
  int stdBtnWidth_ = 0;
  bool buttonsSqueezed_ = false;
  bool toggleWindowOpened_ = false;
  bool attachedClassIsExcel7_ = false;  // read at attach (GetBorderStyle)
  bool isMozillaWindow_ = false;
  bool isMozillaQuantumInWin10_ = false;
  bool hasNetUIHWnd_ = false;
  bool shouldPickColorFromWindow_ = false;
  bool systemMenuShown_ = false;
  bool officeSubscribed_ = false;
  bool propSubscribed_ = false;
  bool poolSubscribed_ = false;
  RefPtr<TIconManagerPool> pool_;
  RefPtr<IEACaptionButtonAgent> toggleAgent_;

  win::CriticalSection iconLock_;
  RefPtr<TIconManager> iconManager_;

  FrameMetrics metrics_{};
  bool metricsValid_ = false;
  // GetWindowScale of the window, 0 until asked; forgotten with the metrics and whenever the
  // window moves (another monitor) or the displays change.
  double frameScale_ = 0;
  // The buttons' buffered paints into the frame.
  CaptionPaintBuffer paintBuffer_;
  // A paint pass (Draw) runs: the window DC and the cursor position its buttons share, taken
  // when the first one asks.
  int drawPassDepth_ = 0;
  HDC drawPassDc_ = nullptr;
  POINT drawPassCursor_{};
  bool drawPassCursorValid_ = false;

  // Set from the start of DetachWindow to the next AttachWindow: no timer is started then.
  bool timersClosed_ = true;

  // Title-bar measurement.
  TPartTimer accessibilityTimer_;
  unsigned accessibilityInterval_ = 0;  // 0 until the timer is made
  bool accessibilityDataValid_ = false;
  int systemButtonsWidthFromAccessibility_ = 0;
  int titleBarControlsWidthFromAccessibility_ = 0;
  bool childrenEnumeratedInMozilla_ = false;
  TitleBarBoundaries cachedBoundaries_;
  bool msaaActivatedInChromium_ = false;
  DWORD mozillaPluginContainerPID_ = 0;
  POINT pickColorFromWindowPt_{};
  TitleBarMeasurement lastMeasurement_;
  int accessibilityRuns_ = 0;

  // Title-bar colours.
  TWin10ColorScheme colorScheme_{};
  DWORD lastPickedColor_ = 0x01020304;  // no pixel is this: the first sample always counts
  TPartTimer titleBarColourTimer_;
  int applicationFrameReads_ = 0;

  // Tool tip and hot tracking.
  HWND toolTipWnd_ = nullptr;
  HWND toolTipService_ = nullptr;
  TToolTipState toolTipState_ = ttsHidden;
  int toolTipAutoPopTime_ = 0;
  int toolTipInitialTime_ = 0;
  RefPtr<IEACaptionButtonAgent> currentToolTipAgent_;
  TPartTimer toolTipTimer_;
  TPartTimer hotTimer_;

  // Held-button menu.
  RefPtr<IEACaptionButtonAgent> clickedAgent_;
  TPartTimer menuOnLeftButtonHoldTimer_;
  int heldButtonMenus_ = 0;

  // Toggle window.
  HWND toggleWindow_ = nullptr;
  TPartTimer toggleWindowTimer_;
  POINT toggleWindowPos_{};  // x: from the window's far edge; y: below the window's top
  int toggleWindowCurrentWidth_ = 0;
  int toggleWindowHeight_ = 0;
  int toggleWindowMaxWidth_ = 0;
  DWORD toggleWindowTime_ = 0;
  bool toggleWindowUpdating_ = false;
  bool initToggleWindowTransparency_ = false;

  TPartTimer drawTimer_;
  TPartTimer getTextTimer_;
  TPartTimer floatingCreateTimer_;

  // Floating window.
  HWND floatingWindow_ = nullptr;
  HDC floatingWindowDC_ = nullptr;
  HBITMAP floatingBitmap_ = nullptr;
  HGDIOBJ floatingOldBitmap_ = nullptr;
  bool floatingWindowReady_ = false;
  POINT floatingWindowShift_{};
  POINT floatingWindowDrawShift_{7, 7};
  int floatingWindowHeight_ = 0;
  int floatingWindowTransparency_ = 255;
  bool isFloatingWindowHiding_ = false;
  HWND repositioningAfter_ = nullptr;
};

}  // namespace cadrelle::hook
