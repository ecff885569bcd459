#include "support/gdiplus/gdiplus_handle_list.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace cadrelle::gdiplus {
namespace {

struct Node {
  NativeHandle handle;
  std::uint32_t count;
};

std::mutex g_lock;
std::vector<Node> g_nodes;  // in the order the handles were first added

std::vector<Node>::iterator FindLocked(NativeHandle handle) {
  return std::find_if(g_nodes.begin(), g_nodes.end(), [&](const Node& n) { return n.handle == handle; });
}

}  // namespace

void AddGdiHandleRef(NativeHandle handle) noexcept {
  if (!handle) return;
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = FindLocked(handle);
  if (it != g_nodes.end()) {
    ++it->count;
    return;
  }
  // Without memory the handle stays uncounted: its wrappers never dispose it, which leaks
  // rather than freeing an object another wrapper still draws with.
  try {
    g_nodes.push_back({handle, 1});
  } catch (const std::bad_alloc&) {
  }
}

bool ReleaseGdiHandleRef(NativeHandle handle) noexcept {
  if (!handle) return false;
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = FindLocked(handle);
  if (it == g_nodes.end()) return false;
  if (--it->count > 0) return false;
  g_nodes.erase(it);
  return true;
}

std::uint32_t GdiHandleRefCount(NativeHandle handle) noexcept {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = FindLocked(handle);
  return it == g_nodes.end() ? 0 : it->count;
}

}  // namespace cadrelle::gdiplus
