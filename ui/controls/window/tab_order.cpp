#include "ui/controls/window/tab_order.h"

#include <algorithm>
#include <vector>

namespace cadrelle {
namespace tab_order {

struct Placed {
  HWND window;
  RECT bounds;
};

bool Shown(HWND window) { return (::GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

std::vector<Placed> ShownChildren(HWND parent) {
  std::vector<Placed> children;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!Shown(child)) continue;
    RECT bounds{};
    ::GetWindowRect(child, &bounds);
    children.push_back({child, bounds});
  }
  return children;
}

bool AnyOverlap(const std::vector<Placed>& children) {
  for (size_t i = 0; i < children.size(); ++i)
    for (size_t j = i + 1; j < children.size(); ++j)
      if (RECT common{}; ::IntersectRect(&common, &children[i].bounds, &children[j].bounds)) return true;
  return false;
}

// Rows first: a child that starts above the bottom of a row's first child belongs to that row
// (a check box a few pixels lower than the edit beside it), and a row reads left to right.
void SortAsShown(std::vector<Placed>& children) {
  std::stable_sort(children.begin(), children.end(), [](const Placed& a, const Placed& b) {
    return a.bounds.top != b.bounds.top ? a.bounds.top < b.bounds.top : a.bounds.left < b.bounds.left;
  });
  for (auto row = children.begin(); row != children.end();) {
    const LONG bottom = row->bounds.bottom;
    auto end = std::find_if(row + 1, children.end(), [&](const Placed& p) { return p.bounds.top >= bottom; });
    std::stable_sort(row, end, [](const Placed& a, const Placed& b) { return a.bounds.left < b.bounds.left; });
    row = end;
  }
}

void Arrange(HWND parent) {
  std::vector<Placed> children = ShownChildren(parent);
  if (children.size() > 1 && !AnyOverlap(children)) {
    std::vector<Placed> sorted = children;
    SortAsShown(sorted);
    const bool same = std::equal(sorted.begin(), sorted.end(), children.begin(),
                                 [](const Placed& a, const Placed& b) { return a.window == b.window; });
    HWND after = HWND_TOP;
    for (const Placed& child : sorted) {
      if (!same)
        ::SetWindowPos(child.window, after, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOREDRAW);
      after = child.window;
    }
  }
  for (const Placed& child : children)
    if (::GetWindowLongPtrW(child.window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) Arrange(child.window);
}

HWND First(HWND parent) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
    if (!(style & WS_VISIBLE) || (style & WS_DISABLED)) continue;
    if (style & WS_TABSTOP) return child;
    if (::GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
      if (HWND found = First(child)) return found;
  }
  return nullptr;
}

}  // namespace tab_order

void ArrangeTabOrder(HWND form) {
  if (form) tab_order::Arrange(form);
}

HWND FirstTabStop(HWND form) { return form ? tab_order::First(form) : nullptr; }

}  // namespace cadrelle
