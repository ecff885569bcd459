#pragma once
// The screen-edge icon of a hidden window: a small borderless window of the hooked process
// (class "{57554B3D-9B00-49AC-9F77-3273F44826AE}") that shows the window's icon on a push-button
// face, or a live preview of the window, with the window's caption as its tooltip. A click
// brings the window back near the icon, a drag moves the icon (snapping to the work areas and
// to other windows through a standalone snap action), the right button opens the owner's icon
// menu with the transparency submenu, the middle button starts the program once more, and
// anything dragged over it brings the window up for the drop.
//
// States: not shown (no window) -> shown (window, tooltip, preview, snap action, drop target)
// -> not shown. The pointer: idle -> armed (button down on the icon) -> moving (the left
// button dragged more than 5 pixels) -> idle on release.
//
// The window is created and served by the hidden window's thread; every method runs there.
#include <windows.h>
#include <ole2.h>
#include <uxtheme.h>

#include <memory>

#include "extension/icons/minimized_icon.h"
#include "support/windows/window_method.h"

namespace cadrelle::hook {

class TPreviewClientWindow;
class TSnapWindowAction;

inline constexpr wchar_t kEdgeIconClass[] = L"{57554B3D-9B00-49AC-9F77-3273F44826AE}";
// A position that was never set.
inline constexpr int kEdgeIconNoPosition = 2147483647;
// The timer that saves the position 1 s after the last drag step.
inline constexpr UINT_PTR kEdgeIconSaveTimer = 1;
// The timer that follows the cursor while the left button is down on the icon.
inline constexpr UINT_PTR kEdgeIconDragTimer = 2;

class TEdgeIcon : public TMinimizedIcon {
 public:
  TEdgeIcon();
  ~TEdgeIcon() override;

  int Left() const noexcept { return left_; }
  int Top() const noexcept { return top_; }
  void SetLeft(int value);
  void SetTop(int value);
  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }
  int Transparency() const noexcept { return transparency_; }
  void SetTransparency(int percent);
  bool KeepIconOnTop() const noexcept { return wndTopMode_ == HWND_TOPMOST; }
  void SetKeepIconOnTop(bool value);
  bool UseLargeIcon() const noexcept { return useLargeIcon_; }
  // The icon size, the window size and the preview size follow; a visible icon is rebuilt.
  void SetUseLargeIcon(bool value);
  bool UsePreview() const noexcept { return usePreview_; }
  void SetUsePreview(bool value);
  bool SaveIconPosition() const noexcept { return saveIconPosition_; }
  void SetSaveIconPosition(bool value) noexcept { saveIconPosition_ = value; }
  int PreviewSizeFactor() const noexcept { return previewSizeFactor_; }
  void SetPreviewSizeFactor(int value) noexcept { previewSizeFactor_ = value; }
  // The icon window while shown.
  HWND Window() const noexcept { return wnd_; }
  HWND ToolTipWindow() const noexcept { return toolTipWnd_; }

  void Init(const RefPtr<IIconOwner>& owner) override;
  void Show() override;
  void Hide() override;
  bool BeforeMessage(TMessage&) override { return false; }
  void AfterMessage(TMessage& message, bool beforeHandled) override;

 protected:
  void SetIcon(HICON icon) override;
  HICON OwnerIcon() override;

 private:
  // What OLE holds for the icon window: forwards its count to the icon's.
  class DropTarget : public IDropTarget {
   public:
    explicit DropTarget(TEdgeIcon& icon) noexcept : icon_(icon) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }

   private:
    TEdgeIcon& icon_;
  };

  void OpenTheme();
  void CloseTheme();
  bool CreateIconWindow();
  void DestroyIconWindow();
  void CreatePreview();
  void CreateToolTip();
  void DestroyToolTip();
  void PlaceIcon();
  void ApplyPosition();
  void PaintIcon(HDC dc);
  // The hidden window's normal place moves so that it comes back where the icon is.
  void MoveMainWindowToIcon(POINT cursor);
  // A click (or a drop) on the icon: the window comes back near it.
  void RestoreByClick(bool keepVisible);
  void ShowHoverPreview();
  void WndProc(HWND window, WindowMessage& message);
  void HandleMessage(HWND window, WindowMessage& message);
  void OnMouseMove(WindowMessage& message);
  // One step of the press or drag with the cursor at the client point.
  void DragTo(POINT point, LPARAM pointParam);
  // The drag timer: the cursor's step, or the release that another window took.
  void FollowCursor();
  void OnLeftButtonUp();
  void StartProgramAgain();
  void ResetIconSize();

  HWND wnd_ = nullptr;
  // The icon window's hidden owner: an owned window is no taskbar button for any shell.
  HWND ownerWnd_ = nullptr;
  void* wndProc_ = nullptr;  // the thunk of this window procedure
  int procDepth_ = 0;        // calls of the window procedure in progress
  void* pendingThunk_ = nullptr;
  int left_ = kEdgeIconNoPosition;
  int top_ = kEdgeIconNoPosition;
  int width_ = 0;
  int height_ = 0;
  int iconWidth_ = 0;
  int iconHeight_ = 0;
  bool selfHiding_ = false;
  bool useLargeIcon_ = false;
  bool usePreview_ = false;
  HWND wndTopMode_ = nullptr;
  bool saveIconPosition_ = false;
  int transparency_ = 0;
  POINT mouseDownPoint_{};
  bool mouseDownPointValid_ = false;
  bool moving_ = false;
  // The screen place the drag last took a step from: a press or move message's own, or the
  // cursor the drag timer read.
  POINT followedCursor_{};
  POINT mainWndTopLeftDelta_{};
  HTHEME theme_ = nullptr;
  HWND toolTipWnd_ = nullptr;
  std::unique_ptr<TPreviewClientWindow> preview_;
  int previewSizeFactor_ = 1;
  RefPtr<TSnapWindowAction> snapAction_;
  bool oleInitialized_ = false;
  bool dropTargetRegistered_ = false;
  DropTarget dropTarget_{*this};
};

}  // namespace cadrelle::hook
