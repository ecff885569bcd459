#pragma once
// The answer to the system's measure request of an owner-drawn menu item (WM_MEASUREITEM),
// measured on a DC of a window.
#include <windows.h>

#include <algorithm>

#include "support/graphics/borrowed_canvas.h"
#include "support/win/scoped_dc.h"

namespace cadrelle {

// `measure`(canvas, width, height) starts from the size the request proposes; what it leaves
// goes back, a negative size as 0. False when the window gives no DC.
template <class Measure>
bool MeasureOnWindowDc(HWND window, MEASUREITEMSTRUCT& request, Measure&& measure) {
  win::WindowDc dc(window, true);
  if (!dc) return false;
  BorrowedCanvas canvas(dc.get());
  int width = static_cast<int>(request.itemWidth);
  int height = static_cast<int>(request.itemHeight);
  measure(static_cast<TCanvas&>(canvas), width, height);
  request.itemWidth = static_cast<UINT>(std::max(width, 0));
  request.itemHeight = static_cast<UINT>(std::max(height, 0));
  return true;
}

}  // namespace cadrelle
