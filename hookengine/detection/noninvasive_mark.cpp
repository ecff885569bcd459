#include "hookengine/detection/noninvasive_mark.h"

#include <atomic>

#include "hookengine/messages/library_messages.h"

namespace cadrelle::hook {
namespace {

std::atomic<int> g_marked{0};

const wchar_t* MarkName() { return MAKEINTATOM(Atoms().Noninvasive); }

}  // namespace

void SetNoninvasiveMark(HWND window) noexcept {
  if (!Atoms().Noninvasive || !window || ::GetPropW(window, MarkName())) return;
  if (::SetPropW(window, MarkName(), reinterpret_cast<HANDLE>(1))) g_marked.fetch_add(1);
}

void RemoveNoninvasiveMark(HWND window) noexcept {
  if (!Atoms().Noninvasive || !window) return;
  if (::RemovePropW(window, MarkName())) g_marked.fetch_sub(1);
}

bool HasNoninvasiveMark(HWND window) noexcept {
  // A window destroyed with its mark keeps the count up: the hooks then only ask more often.
  return g_marked.load(std::memory_order_acquire) > 0 && window && ::GetPropW(window, MarkName()) != nullptr;
}

}  // namespace cadrelle::hook
