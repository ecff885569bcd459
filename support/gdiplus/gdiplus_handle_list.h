#pragma once
// Reference counts of native GDI+ objects shared by several wrappers of this module: a native
// object is disposed when the last wrapper that refers to it lets it go. The lock is private to
// the process (a named lock could be taken by any other process and stall every drawing here).
#include <cstdint>

#include "support/gdiplus/gdiplus_types.h"

namespace cadrelle::gdiplus {

// One more reference to the handle; nothing for none.
void AddGdiHandleRef(NativeHandle handle) noexcept;
// One reference less; true when that was the last one. False for none and for a handle the
// list does not hold.
bool ReleaseGdiHandleRef(NativeHandle handle) noexcept;
// References the list holds to the handle (tests and diagnostics).
std::uint32_t GdiHandleRefCount(NativeHandle handle) noexcept;

}  // namespace cadrelle::gdiplus
