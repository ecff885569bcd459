#pragma once
// Non-client hit tests of foreign windows computed from metrics, so a hung or customised window
// procedure cannot mislead or block them.
#include <windows.h>

namespace cadrelle {

LRESULT SendNcHitTest(HWND window, POINT point) noexcept;
// HTCLIENT inside the frame, a sizing-border code on the frame, else 0. Left and right swap
// for right-to-left windows.
int NonClientHitTest(POINT point, HWND window) noexcept;
// The same with the window's DPI scale (GetWindowScale) given by a caller that keeps it.
int NonClientHitTest(POINT point, HWND window, double scale) noexcept;
// The caption element under the screen point: HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTHELP,
// HTSYSMENU, HTCAPTION, or 0.
int CaptionHitTest(POINT point, HWND window) noexcept;

}  // namespace cadrelle
