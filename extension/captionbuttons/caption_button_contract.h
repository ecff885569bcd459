#pragma once
// The contract between the caption-button trigger and its buttons: what a button (an agent of
// the trigger) offers the trigger's layout, hit test and painting, and what the trigger offers
// its buttons (frame offset, painting DC, activation, the toggle window's geometry). The
// trigger is extension/captionbuttons/caption_button_trigger.h; the buttons are the
// "CAPTIONBUTTONAGENT" kind and the toggle button "CAPTIONBUTTONTOGGLEAGENT".
#include <windows.h>

#include <string>
#include <string_view>

#include "extension/captionbuttons/icon_manager.h"
#include "hookengine/framework/part_kinds.h"

namespace cadrelle::hook {

inline constexpr char kCaptionButtonTriggerType[] = "CAPTIONBUTTONTRIGGER";
inline constexpr char kCaptionButtonAgentType[] = "CAPTIONBUTTONAGENT";
inline constexpr char kCaptionButtonToggleAgentType[] = "CAPTIONBUTTONTOGGLEAGENT";
// An agent whose "type" parameter is this splits the buttons into groups.
inline constexpr char kCaptionButtonSeparatorType[] = "CAPTIONBUTTONSEPARATOR";
// Where an invisible button is put: far outside every window.
inline constexpr int kHiddenButtonLeft = -32767;

// Corner bits of a button in its group: its left end rounded, its right end rounded.
inline constexpr int kCornerLeft = 1, kCornerRight = 2, kCornerBoth = 3;

enum TFormBorderStyle : int { bsNone = 0, bsSingle = 1, bsSizeable = 2, bsDialog = 3, bsToolWindow = 4, bsSizeToolWin = 5 };
inline bool IsToolWindowBorder(TFormBorderStyle style) noexcept { return style == bsToolWindow || style == bsSizeToolWin; }

enum TVerticalShiftMode : int { vsmAboutSystemButtons = 0, vsmAboutWindowTop = 1 };

// The system's caption-button sizes that the buttons' widths and heights come from, read once
// by the trigger with its frame metrics (some of them are slow to ask, and the layout runs at
// every frame paint).
struct CaptionButtonSizes {
  SIZE button[2]{};  // GetCaptionButtonSize without and with composition
  SIZE small{};      // SM_CXSMSIZE, SM_CYSMSIZE
  int height = 0;    // SM_CYSIZE
};

class IEACaptionButtonAgent : public virtual IAgent {
 public:
  static constexpr std::string_view kIID = "{5251A512-3008-4B40-91B2-1C33A267C1C6}";
  // Position in the trigger's block (frame-relative, see IEACaptionButtonAgentOwner::CalcOffset).
  virtual int GetLeft() = 0;
  virtual void SetLeft(int left) = 0;
  virtual int GetTop() = 0;
  virtual void SetTop(int top) = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual std::string GetHint() = 0;
  virtual int GetCorner() = 0;
  virtual void SetCorner(int corner) = 0;
  virtual RECT GetScreenRect() = 0;
  virtual bool GetActiveState() = 0;
  virtual void SetActiveState(bool active) = 0;
  virtual bool GetIsSqueezed() = 0;
  virtual void SetIsSqueezed(bool squeezed) = 0;
  // Paints the button; without a DC it asks the owner's GetWindowDC.
  virtual void Draw(HDC dc) = 0;
  // Screen coordinates.
  virtual bool MouseOnButton(int x, int y) = 0;
};

// The trigger is its agents' IWindowPartOwner already (through its trigger base): this
// interface adds the caption-button side beside it, so that an agent's owner stays one
// unambiguous IWindowPartOwner.
class IEACaptionButtonAgentOwner : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{3A671CAF-D474-4DEC-BF78-EA7185220BC8}";
  virtual TFormBorderStyle GetBorderStyle() = 0;
  virtual bool GetWindowActive() = 0;
  // The frame corner the buttons' positions are relative to (X from the right, Y from the top).
  virtual POINT CalcOffset(bool ignoreFloating) = 0;
  virtual void PrepareHotTimer() = 0;
  virtual bool DrawExpected() = 0;
  virtual void Draw() = 0;
  virtual void UpdateMainWindowFrame(UINT rdwFlags) = 0;
  virtual void ActivateToolTip(const RefPtr<IEACaptionButtonAgent>& agent) = 0;
  virtual void HideToolTipWindow(bool fullHide) = 0;
  virtual void UpdateHintText(const RefPtr<IEACaptionButtonAgent>& agent) = 0;
  virtual HANDLE GetThemeHandle() = 0;
  // The floating window when it exists, else the extended window.
  virtual HWND GetWindow() = 0;
  virtual HDC GetWindowDC(bool forToggleWindow) = 0;
  virtual void ReleaseWindowDC(HDC dc, bool forToggleWindow) = 0;
  // Runs the layout.
  virtual void Changed() = 0;
  virtual RefPtr<TIconManager> GetIconManager() = 0;
  virtual bool IsFullscreenWindow() = 0;
  virtual bool CheckComposition() = 0;
  virtual void OnToggleButtonClick() = 0;
  virtual int GetToggleWindowOffset() = 0;
  virtual HWND GetToggleWindow() = 0;
  virtual bool IsToggleButtonVisible() = 0;
  virtual bool IsToggleWindowOpened() = 0;
  virtual bool IsToggleWindowSizing() = 0;
  virtual bool IsVerticalShiftEnabled() = 0;
  virtual int GetVerticalShift() = 0;
  virtual TVerticalShiftMode GetVerticalShiftMode() = 0;
  virtual int GetSqueezedButtonsBlockWidth() = 0;
  virtual void StartTimer_MenuOnLeftButtonHold(const RefPtr<IEACaptionButtonAgent>& clickedAgent) = 0;
  virtual void StopTimer_MenuOnLeftButtonHold() = 0;
  virtual int GetFloatingWindowVerticalOffset() = 0;
  virtual bool IsMozillaQuantumInWin10() = 0;
  virtual TWin10ColorScheme GetColorScheme() = 0;
  virtual bool ShouldPickColorFromWindow() = 0;
  virtual COLORREF PickColorFromWindowPoint() = 0;
  virtual bool HasNetUIHWnd() = 0;
  virtual bool WindowStyleChecked() = 0;
  virtual POINT LeftmostVisibleButtonPoint() = 0;
  // What the trigger keeps for its buttons' layout, hit tests and paints, so that none of them
  // reads the system's metrics or makes GDI objects every time (docs/caption-buttons.md):
  // the caption-button sizes as read with the frame metrics,
  virtual const CaptionButtonSizes& ButtonSizes() = 0;
  // the window's DPI over the system's (GetWindowScale), for the sizing border of a hit test,
  virtual double FrameScale() = 0;
  // the scratch bitmap of a buffered paint: a memory DC with a bitmap of exactly this size
  // selected, valid until the next call (null when GDI refuses),
  virtual HDC PaintBuffer(int width, int height, bool rtl) = 0;
  // and the cursor's position, read once for all buttons of a paint pass (GetWindowDC gives
  // them one DC for the pass likewise).
  virtual POINT CursorPosition() = 0;
};

}  // namespace cadrelle::hook
