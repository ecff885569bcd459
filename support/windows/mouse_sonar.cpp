#include "support/windows/mouse_sonar.h"

#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

constexpr int kLastStep = 4;

int Step(HWND window) noexcept {
  return static_cast<int>(reinterpret_cast<INT_PTR>(::GetPropW(window, kMouseSonarStepProperty)));
}

void StrokeCircle(HDC dc, int left, int top, int right, int bottom) noexcept {
  ::Arc(dc, left, top, right, bottom, 100, 0, 100, 1);
}

void Paint(HWND window) noexcept {
  win::PaintDc paint(window);
  const int step = Step(window);
  if (step < 0 || !paint.get()) return;
  const int d = 20 * step;
  win::Pen white(::CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
  win::Pen grey(::CreatePen(PS_SOLID, 3, RGB(0x80, 0x80, 0x80)));
  HDC dc = paint.get();
  win::SelectObjectScope pen(dc, grey.get());
  ::BeginPath(dc);
  StrokeCircle(dc, d + 2, d + 2, 198 - d, 198 - d);
  ::EndPath(dc);
  ::StrokePath(dc);
  ::SelectObject(dc, white.get());
  ::BeginPath(dc);
  StrokeCircle(dc, d, d, 200 - d, 200 - d);
  StrokeCircle(dc, d + 4, d + 4, 196 - d, 196 - d);
  ::EndPath(dc);
  ::StrokePath(dc);
}

void Tick(HWND window, UINT_PTR id) noexcept {
  ::KillTimer(window, id);
  if (id != kMouseSonarTimerId) return;
  const int step = Step(window);
  if (step >= kLastStep) {
    ::RemovePropW(window, kMouseSonarStepProperty);
    ::DestroyWindow(window);
    return;
  }
  if (step == 0) ::ShowWindow(window, SW_SHOWNA);
  ::SetPropW(window, kMouseSonarStepProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(step + 1)));
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  ::SetTimer(window, kMouseSonarTimerId, kMouseSonarIntervalMs, nullptr);
}

}  // namespace

LRESULT CALLBACK MouseSonarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_TIMER:
      Tick(window, static_cast<UINT_PTR>(wParam));
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

bool RegisterMouseSonarClass(HINSTANCE instance) noexcept {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &MouseSonarWndProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // The class owns this brush for the life of the process, as class brushes do.
  wc.hbrBackground = ::CreateSolidBrush(RGB(0, 255, 0));
  wc.lpszClassName = kMouseSonarClass;
  if (::RegisterClassExW(&wc)) return true;
  ::DeleteObject(wc.hbrBackground);
  return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void UnregisterMouseSonarClass(HINSTANCE instance) noexcept {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  const bool known = ::GetClassInfoExW(instance, kMouseSonarClass, &wc) != FALSE;
  if (::UnregisterClassW(kMouseSonarClass, instance) && known && wc.hbrBackground) ::DeleteObject(wc.hbrBackground);
}

}  // namespace cadrelle
