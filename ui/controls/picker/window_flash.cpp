#include "ui/controls/picker/window_flash.h"

#include <process.h>


namespace cadrelle {

namespace {

constexpr int kStrip = 3;
constexpr int kBlinks = 3;
constexpr DWORD kShownMs = 50;
constexpr DWORD kHiddenMs = 100;

unsigned __stdcall FlashThread(void* argument) {
  const HWND window = static_cast<HWND>(argument);
  ::FlashWindow(window, TRUE);
  for (int i = 0; i < kBlinks; ++i) {
    InvertWindowFlashFrame(window);
    ::Sleep(kShownMs);
    InvertWindowFlashFrame(window);
    ::Sleep(kHiddenMs);
  }
  ::FlashWindow(window, FALSE);
  return 0;
}

}  // namespace

void InvertWindowFlashFrame(HWND window) noexcept {
  if (!window || !::IsWindow(window)) return;
  RECT r{};
  if (!::GetWindowRect(window, &r)) return;
  ::OffsetRect(&r, 1, 1);
  ::InflateRect(&r, -2, -2);
  if (::IsRectEmpty(&r)) return;
  const HDC screen = ::GetDC(nullptr);
  if (!screen) return;
  const int width = r.right - r.left, height = r.bottom - r.top;
  // The side strips leave out the corners the top and bottom strips took, so that a second
  // call restores every pixel.
  const int strip = width < 2 * kStrip || height < 2 * kStrip ? 1 : kStrip;
  ::PatBlt(screen, r.left, r.top, width, strip, DSTINVERT);
  ::PatBlt(screen, r.left, r.bottom - strip, width, strip, DSTINVERT);
  if (height > 2 * strip) {
    ::PatBlt(screen, r.left, r.top + strip, strip, height - 2 * strip, DSTINVERT);
    ::PatBlt(screen, r.right - strip, r.top + strip, strip, height - 2 * strip, DSTINVERT);
  }
  ::ReleaseDC(nullptr, screen);
}

bool StartWindowFlash(HWND window) noexcept {
  if (!window) return true;
  const auto thread = _beginthreadex(nullptr, 0, &FlashThread, window, 0, nullptr);
  if (!thread) return false;
  ::CloseHandle(reinterpret_cast<HANDLE>(thread));  // nobody waits for it
  return true;
}

}  // namespace cadrelle
