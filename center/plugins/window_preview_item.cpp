#include "center/plugins/window_preview_item.h"

#include "center/plugins/preview_windows.h"
#include "foundation/base/desktop_windows.h"
#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"
#include "support/win/scoped_dc.h"

namespace cadrelle::center {
namespace {

constexpr UINT kAnswerTimeoutMs = 100;
constexpr int kGreyFrom = 176;
constexpr int kGreyTo = 255;

using PrintWindowFn = BOOL(WINAPI*)(HWND, HDC, UINT);

bool PrintWindowDyn(HWND window, HDC dc, UINT flags) {
  const auto print = reinterpret_cast<PrintWindowFn>(SystemFunction(SysFn::PrintWindow));
  return print && print(window, dc, flags) != FALSE;
}

bool Answers(HWND window) {
  DWORD_PTR answer = 0;
  return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &answer) != 0;
}

// The part of the rectangle that shows the picture: as large as fits with the picture's
// aspect ratio, centred.
RECT FitRect(const RECT& rect, int width, int height) {
  RECT fitted = rect;
  const long long rw = rect.right - rect.left, rh = rect.bottom - rect.top;
  if (rh * width < rw * height) {
    const int w = static_cast<int>(rh * width / height);
    fitted.left = rect.left + static_cast<int>((rw - w) / 2);
    fitted.right = fitted.left + w;
  } else if (rh * width > rw * height) {
    const int h = static_cast<int>(rw * height / width);
    fitted.top = rect.top + static_cast<int>((rh - h) / 2);
    fitted.bottom = fitted.top + h;
  }
  return fitted;
}

}  // namespace

TWindowPreviewItem::TWindowPreviewItem(HWND window) : window_(window) {
  win::WindowDc screen(nullptr);
  dc_.reset(::CreateCompatibleDC(screen.get()));
}

TWindowPreviewItem::~TWindowPreviewItem() { ReleasePicture(); }

void TWindowPreviewItem::ReleasePicture() {
  if (dc_ && originalBitmap_) ::SelectObject(dc_.get(), originalBitmap_);
  originalBitmap_ = nullptr;
  picture_.reset();
  memoryInUse_ -= pictureBytes_;
  pictureBytes_ = 0;
  width_ = height_ = 0;
}

bool TWindowPreviewItem::Resize(int width, int height) {
  ReleasePicture();
  const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  const std::uint64_t bytes = pixels * 4;
  if (!dc_ || pixels > kMaxPreviewPixels) return false;
  // Claimed before the bitmap is made, so that two items never pass the budget together.
  if (memoryInUse_.fetch_add(bytes) + bytes > kPreviewMemoryBudget) {
    memoryInUse_ -= bytes;
    return false;
  }
  win::WindowDc screen(nullptr);
  picture_.reset(::CreateCompatibleBitmap(screen.get(), width, height));
  if (!picture_) {
    memoryInUse_ -= bytes;
    return false;
  }
  pictureBytes_ = bytes;
  originalBitmap_ = ::SelectObject(dc_.get(), picture_.get());
  width_ = width;
  height_ = height;
  return true;
}

void TWindowPreviewItem::Update() {
  if (!IsPreviewableWindow(window_) || !Answers(window_)) return;
  const bool clientOnly = OSFlags().IsWinVistaOrGreater;
  RECT rect{};
  if (clientOnly ? !::GetClientRect(window_, &rect) : !::GetWindowRect(window_, &rect)) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  if ((width != width_ || height != height_ || !picture_) && !Resize(width, height)) {
    valid_ = false;
    return;
  }
  win::WindowDc screen(nullptr);
  win::MemoryDc scratch(::CreateCompatibleDC(screen.get()));
  win::Bitmap scratchPicture(::CreateCompatibleBitmap(screen.get(), width, height));
  if (!scratch || !scratchPicture) {
    valid_ = false;
    return;
  }
  win::Region region(::CreateRectRgn(0, 0, 0, 0));
  if (region && ::GetWindowRgn(window_, region.get()) == ERROR) region.reset();
  region_ = std::move(region);
  {
    win::SelectObjectScope select(scratch.get(), scratchPicture.get());
    if (::GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) ::SetLayout(scratch.get(), LAYOUT_RTL);
    valid_ = PrintWindowDyn(window_, scratch.get(), clientOnly ? PW_CLIENTONLY : 0);
    ::SetLayout(scratch.get(), 0);
    ::BitBlt(dc_.get(), 0, 0, width, height, scratch.get(), 0, 0, SRCCOPY);
  }
  if (!valid_) return;
  if (previewWindow_ && ::IsWindow(previewWindow_)) ::InvalidateRect(previewWindow_, nullptr, FALSE);
  ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TWindowPreviewItem::SetPreviewWindow(HWND window) {
  previewWindow_ = window;
  if (IsValid() && window && ::IsWindow(window)) ::InvalidateRect(window, nullptr, FALSE);
}

void TWindowPreviewItem::Draw(HDC dc, const RECT& rect) {
  if (!IsValid()) return;
  if (region_) {
    // What lies outside the window's region was never the window's: grey, like the margin.
    win::Region outside(::CreateRectRgn(0, 0, width_, height_));
    if (outside && ::CombineRgn(outside.get(), outside.get(), region_.get(), RGN_DIFF) != ERROR) {
      ::SelectClipRgn(dc_.get(), outside.get());
      FillGreyGradient(dc_.get(), RECT{0, 0, width_, height_}, kGreyFrom, kGreyTo);
      ::SelectClipRgn(dc_.get(), nullptr);
    }
  }
  const int oldMode = ::SetStretchBltMode(dc, HALFTONE);
  POINT oldOrigin{};
  ::SetBrushOrgEx(dc, 0, 0, &oldOrigin);
  FillGreyGradient(dc, rect, kGreyFrom, kGreyTo);
  const RECT target = FitRect(rect, width_, height_);
  const DWORD targetLayout = ::GetLayout(dc);
  if (targetLayout & LAYOUT_RTL) ::SetLayout(dc_.get(), LAYOUT_RTL);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  const int w = target.right - target.left, h = target.bottom - target.top;
  if ((::GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_LAYERED) &&
      GetLayeredWindowAttributesDyn(window_, &key, &alpha, &flags) && (flags & LWA_COLORKEY)) {
    ::GdiTransparentBlt(dc, target.left, target.top, w, h, dc_.get(), 0, 0, width_, height_, key);
  } else {
    ::StretchBlt(dc, target.left, target.top, w, h, dc_.get(), 0, 0, width_, height_, SRCCOPY);
  }
  if (targetLayout & LAYOUT_RTL) ::SetLayout(dc_.get(), 0);
  ::SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
  ::SetStretchBltMode(dc, oldMode);
}

}  // namespace cadrelle::center
