#pragma once
// The window extenders of the process, in creation order, keyed by window. Not locked: the
// rule dispatcher, which owns the one instance, guards it with its extenders lock.
#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "hookengine/framework/window_extender.h"

namespace cadrelle::hook {

class TWindowExtenders {
 public:
  // Appends under the window; nothing for a null extender.
  void AddByWnd(RefPtr<IWindowExtender> extender, HWND window) {
    if (extender) items_.emplace_back(window, std::move(extender));
  }
  RefPtr<IWindowExtender> GetItemByWnd(HWND window) const {
    const int i = GetItemIndexByWnd(window);
    return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)].second;
  }
  int GetItemIndexByWnd(HWND window) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].first == window) return static_cast<int>(i);
    return -1;
  }
  const RefPtr<IWindowExtender>& GetItemByIndex(std::size_t index) const { return items_[index].second; }
  HWND WindowAt(std::size_t index) const { return items_[index].first; }
  void DeleteByWnd(HWND window) {
    const int i = GetItemIndexByWnd(window);
    if (i >= 0) items_.erase(items_.begin() + i);
  }
  // Removes the entry of this extender, whatever window it is kept under; true when found.
  bool Delete(const IWindowExtender* extender) {
    auto it = std::find_if(items_.begin(), items_.end(), [extender](const auto& e) { return e.second.get() == extender; });
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
  }
  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  // Takes every entry out.
  std::vector<std::pair<HWND, RefPtr<IWindowExtender>>> TakeAll() { return std::exchange(items_, {}); }

 private:
  std::vector<std::pair<HWND, RefPtr<IWindowExtender>>> items_;
};

}  // namespace cadrelle::hook
