#pragma once
// The live preview of a window that the screen-edge icon shows, drawn into the icon window
// itself (a parent window is given) or as a hover preview, a popup placed next to the icon and
// its tooltip. With desktop composition the system draws a DWM thumbnail of the source window;
// without it the center's preview service (the message-only window "kzr_PreviewServiceWindow")
// reports the source's size and paints its captured picture into the preview window. Mouse
// input over a popup preview goes on to the owner window as message 0x8579 (wParam the mouse
// message, lParam the preview's id).
//
// Everything runs on the thread that made the object (the icon window's thread).
#include <windows.h>
#include <dwmapi.h>

#include <cstdint>
#include <functional>

#include "support/windows/window_method.h"
#include "support/windows/preview_service_protocol.h"

namespace cadrelle::hook {

inline constexpr wchar_t kPreviewServiceClass[] = L"kzr_PreviewServiceWindow";

namespace preview {
constexpr bool SameClassName(const wchar_t* wide, const char* narrow) {
  for (; *wide || *narrow; ++wide, ++narrow) {
    if (*wide != static_cast<wchar_t>(*narrow)) return false;
  }
  return true;
}
static_assert(SameClassName(kPreviewServiceClass, preview_service::kWindowClass));

// Messages to the preview service (wParam the source window; support/windows/
// preview_service_protocol.h) and the forwarded mouse message.
inline constexpr UINT Prepare = preview_service::kRequestUpdate;  // lParam 1: the source's last active popup
inline constexpr UINT Paint = preview_service::kPaint;            // lParam the preview window to paint into
inline constexpr UINT Size = preview_service::kGetSize;           // answer: width low 16 bits, height high 16 bits
inline constexpr UINT SizeNormal = preview_service::kHasSize;     // answer: low byte 1 when the size is normal
inline constexpr UINT Forwarded = 0x8579;  // to the owner: wParam the mouse message, lParam the id
inline constexpr DWORD kServiceTimeoutMs = 1000;
}  // namespace preview

// Places the preview's window rectangle; lParam as given to Show.
using TAdjustWindowPositionProc = std::function<void(RECT& windowRect, LPARAM lParam)>;

// The largest size of the source's aspect inside the limits, rounded to the nearest pixel
// (halves to even); a source smaller than that in both directions keeps its own size. Zero
// for a source without size.
SIZE FitPreviewSize(SIZE source, int maxWidth, int maxHeight) noexcept;

class TPreviewClientWindow {
 public:
  // parent: the window the preview is drawn into (its preview window is then an invisible
  // child of it), or nullptr for a popup preview, which popupOwner owns (an unowned popup is
  // a taskbar button of its own under some shells).
  explicit TPreviewClientWindow(HWND parent, HWND popupOwner = nullptr) noexcept;
  ~TPreviewClientWindow();
  TPreviewClientWindow(const TPreviewClientWindow&) = delete;
  TPreviewClientWindow& operator=(const TPreviewClientWindow&) = delete;

  // Composition is on, or the center's preview service is there.
  static bool IsPreviewServiceActive() noexcept;
  // The service window, looked up among the message-only windows and kept while it exists.
  static HWND ServiceWindow() noexcept;

  HWND Wnd() const noexcept { return wnd_; }
  // The source window; a document window of a program with a separate main frame is replaced
  // by that frame.
  void SetWnd(HWND window) noexcept;
  // Asks the service to capture the source anew (composition off).
  void Update(bool useLastActivePopup) noexcept;
  // Shows the preview fitted into the limits: the callback places the rectangle (with
  // lParam), else it is moved by point when one is given. Nothing when no service is active
  // or the source has no size.
  void Show(int maxWidth, int maxHeight, const TAdjustWindowPositionProc& adjust = nullptr, LPARAM lParam = 0,
            const POINT* point = nullptr);
  void Hide() noexcept;
  bool IsVisible() const noexcept;
  void RepositionWindow(const RECT& rect) noexcept;
  bool IsSizeNormal() const noexcept;
  // Below the icon and its tooltip, inside the work area of the icon's monitor; above them
  // when it would leave the work area at the bottom.
  void PlacePreviewWindowRectNearIconAndTooltip(const RECT& iconRect, const RECT& toolTipRect,
                                               RECT& windowRect) const noexcept;

  HWND PreviewWnd() const noexcept { return previewWnd_; }
  SIZE PreviewSize() const noexcept { return previewSize_; }
  HWND InsertAfterWnd() const noexcept { return insertAfterWnd_; }
  void SetInsertAfterWnd(HWND window) noexcept { insertAfterWnd_ = window; }
  HWND OwnerWnd() const noexcept { return ownerWnd_; }
  void SetOwnerWnd(HWND window) noexcept { ownerWnd_ = window; }
  std::uintptr_t ID() const noexcept { return id_; }
  void SetID(std::uintptr_t id) noexcept { id_ = id; }
  DWORD HoverDelay() const noexcept { return hoverDelay_; }
  void SetHoverDelay(DWORD milliseconds) noexcept { hoverDelay_ = milliseconds; }
  bool PaintingEnabled() const noexcept { return paintingEnabled_; }
  void SetPaintingEnabled(bool value) noexcept { paintingEnabled_ = value; }

 private:
  bool CreatePreviewWindow() noexcept;
  void SetUpThumbnail() noexcept;
  bool RegisterThumbnail() noexcept;
  void UnregisterThumbnail() noexcept;
  void UpdateThumbnailDestination() noexcept;
  SIZE SourceSize() const noexcept;
  void WndProc(HWND window, WindowMessage& message);
  void Forward(UINT mouseMessage) const noexcept;

  HWND wnd_ = nullptr;
  HWND parentWnd_ = nullptr;
  HWND popupOwnerWnd_ = nullptr;
  SIZE size_{};
  HWND previewWnd_ = nullptr;
  HTHUMBNAIL thumbnailId_ = 0;
  SIZE previewSize_{};
  HWND insertAfterWnd_ = nullptr;
  HWND ownerWnd_ = nullptr;
  std::uintptr_t id_ = 0;
  bool eventSet_ = false;
  DWORD hoverDelay_ = HOVER_DEFAULT;
  bool paintingEnabled_ = true;
  bool changed_ = false;
};

// A message to the preview service (abort if hung, 1 s); false when there is no service or it
// did not answer.
bool SendToPreviewService(UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* answer) noexcept;

}  // namespace cadrelle::hook
