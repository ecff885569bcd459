#pragma once
// Walks of the Active Accessibility tree of a window (its client area, system menu or title
// bar): every visible element with a size is reported with its name, role, parent's role and
// screen rectangle. Used to find where a window draws its own title-bar buttons. Nothing here
// raises; a failing accessibility call only ends its branch. Runs on the caller's thread, and
// calls into another process may block while that process is busy.
#include <windows.h>
#include <oleacc.h>

#include <functional>
#include <string>

namespace cadrelle {

enum class AccessibleObjectKind : int { Client = 0, SystemMenu = 1, TitleBar = 2 };

struct AccessibleElement {
  std::wstring name;    // empty when the element has none
  LONG role = 0;        // 0 when the element's role is not an integer
  LONG parentRole = 0;  // -1 for the root itself, 0 for the root's children
  RECT rect{};          // screen coordinates
  IAccessible* accessible = nullptr;  // the object through which the element was reached
  LONG childId = CHILDID_SELF;        // the element's id in that object (CHILDID_SELF: the object itself)
  int depth = 0;                      // levels that may still be entered below this one
};
// May raise: the walk clears what it holds and lets the exception through.
using AccessibleCallback = std::function<void(const AccessibleElement&)>;

struct AccessibleWalkOptions {
  int depth = 0;                 // 0: the root's direct children only
  bool includeRoot = false;      // report the root first (parent role -1)
  bool stopAtDocuments = false;  // do not enter documents
  bool enterOffscreen = false;   // walk below offscreen containers (still never reporting them)
};

// A container that claims more children than this ends its branch.
constexpr LONG kMaxAccessibleChildren = 10000;

constexpr LONG kAccessibleRoleDocument = 15;  // ROLE_SYSTEM_DOCUMENT

void EnumAccessibleChildren(HWND window, AccessibleObjectKind kind, const AccessibleWalkOptions& options,
                            const AccessibleCallback& callback);
// The children of an object (and below them, as deep as depth allows) that belong to window.
void WalkAccessibleChildren(HWND window, int depth, const AccessibleCallback& callback, IAccessible* accessible,
                            LONG parentRole, bool stopAtDocuments, bool enterOffscreen);
// Reports one element when it is visible, onscreen and has a size; answers its integer role
// (0 when it has none) whether reported or not.
LONG ReportAccessibleObject(IAccessible* accessible, const VARIANT& child, const AccessibleCallback& callback,
                            LONG parentRole, int depth);

}  // namespace cadrelle
