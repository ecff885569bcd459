#include "center/core/window_region.h"

#include <cstdint>

#include "foundation/base/packed_readers.h"
#include "support/text/packed_values.h"

namespace cadrelle::center {

bool WindowBelongsTo(HWND window, DWORD processId) noexcept {
  DWORD owner = 0;
  return window && processId != 0 && ::IsWindow(window) && ::GetWindowThreadProcessId(window, &owner) &&
         owner == processId;
}

void SetWindowRegion(std::string_view data) noexcept {
  std::size_t pos = 0;
  std::uint32_t handle = 0;
  RECT rect{};
  std::int32_t redraw = 0;
  if (!UnpackCardinal(data, pos, handle) || !UnpackRect(data, pos, rect) || !UnpackInteger(data, pos, redraw)) return;
  const HWND window = HandleFromPacked<HWND>(handle);
  if (!::IsWindow(window)) return;
  if (::IsRectEmpty(&rect)) {
    ::SetWindowRgn(window, nullptr, FALSE);
    RECT bounds{};
    ::GetWindowRect(window, &bounds);
    ::SetWindowPos(window, nullptr, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING | SWP_DEFERERASE);
    if (redraw)
      ::RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return;
  }
  // The window owns the region once it is set; a region the window refused is ours to free.
  if (const HRGN region = ::CreateRectRgnIndirect(&rect))
    if (!::SetWindowRgn(window, region, TRUE)) ::DeleteObject(region);
}

}  // namespace cadrelle::center
