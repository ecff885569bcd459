#pragma once
// Active Accessibility functions of oleacc.dll, bound on first use: a library loaded into every
// process must not pull oleacc.dll into processes whose windows it never measures. Each
// wrapper answers E_FAIL when its function is missing.
#include <windows.h>
#include <oleacc.h>

#include "support/os/dynamic_export.h"

namespace cadrelle {

HRESULT AccessibleObjectFromWindowDyn(HWND window, DWORD objectId, REFIID iid, void** object) noexcept;
HRESULT AccessibleChildrenDyn(IAccessible* container, LONG start, LONG count, VARIANT* children,
                              LONG* obtained) noexcept;
HRESULT WindowFromAccessibleObjectDyn(IAccessible* object, HWND* window) noexcept;

BindingReport OleaccBindingReport();
// Forgets the bindings and frees oleacc.dll when this module loaded it (end of the module).
void ReleaseOleaccModule() noexcept;

}  // namespace cadrelle
