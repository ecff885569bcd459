#include "extension/actions/thread_windows.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "hookengine/messages/library_messages.h"

namespace cadrelle::hook {
namespace {

struct Walk {
  HWND window;
  bool hide;
  std::vector<std::pair<std::uintptr_t, HWND>> marked;  // place in the hiding order, window
};

BOOL CALLBACK VisitThreadWindow(HWND candidate, LPARAM parameter) {
  auto& walk = *reinterpret_cast<Walk*>(parameter);
  if (candidate == walk.window) return TRUE;
  if (walk.hide) {
    const auto place = static_cast<std::uintptr_t>(walk.marked.size() + 1);
    if (::IsWindowVisible(candidate) && !::IsWindowEnabled(candidate) &&
        !IsWindowOfClass(candidate, KnownClass::TApplication) &&
        ::SetPropW(candidate, kWasWindowVisibleProperty, reinterpret_cast<HANDLE>(place)))
      walk.marked.emplace_back(place, candidate);
  } else if (const auto place = reinterpret_cast<std::uintptr_t>(::GetPropW(candidate, kWasWindowVisibleProperty))) {
    walk.marked.emplace_back(place, candidate);
  }
  return TRUE;
}

}  // namespace

void ShowThreadWindows(HWND window, int showCommand) {
  Walk walk{window, showCommand == SW_HIDE, {}};
  const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
  if (thread == 0) return;
  ::EnumThreadWindows(thread, &VisitThreadWindow, reinterpret_cast<LPARAM>(&walk));
  if (walk.hide) {
    for (const auto& [place, marked] : walk.marked) ::ShowWindow(marked, SW_HIDE);
    return;
  }
  // Hiding may change the windows' z-order (it does under Wine): the mark keeps the order.
  std::stable_sort(walk.marked.begin(), walk.marked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [place, marked] : walk.marked) {
    ::RemovePropW(marked, kWasWindowVisibleProperty);
    ::ShowWindow(marked, showCommand);
  }
}

}  // namespace cadrelle::hook
