#include "extension/actions/thread_windows.h"

#include <vector>

#include "hookengine/messages/library_messages.h"

namespace cadrelle::hook {
namespace {

struct Walk {
  HWND window;
  bool hide;
  std::vector<HWND> marked;
};

BOOL CALLBACK VisitThreadWindow(HWND candidate, LPARAM parameter) {
  auto& walk = *reinterpret_cast<Walk*>(parameter);
  if (candidate == walk.window) return TRUE;
  if (walk.hide) {
    if (::IsWindowVisible(candidate) && !::IsWindowEnabled(candidate) &&
        !IsWindowOfClass(candidate, KnownClass::TApplication) &&
        ::SetPropW(candidate, kWasWindowVisibleProperty, reinterpret_cast<HANDLE>(1)))
      walk.marked.push_back(candidate);
  } else if (::GetPropW(candidate, kWasWindowVisibleProperty) == reinterpret_cast<HANDLE>(1)) {
    walk.marked.push_back(candidate);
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
    for (HWND marked : walk.marked) ::ShowWindow(marked, SW_HIDE);
    return;
  }
  for (auto it = walk.marked.rbegin(); it != walk.marked.rend(); ++it) {
    ::RemovePropW(*it, kWasWindowVisibleProperty);
    ::ShowWindow(*it, showCommand);
  }
}

}  // namespace cadrelle::hook
