#pragma once
// How an owner drives the parts of one of its lists through the life cycle
// (item_interfaces.h): Init, Bind and AttachWindow first to last; DetachWindow, Unbind and Done
// last to first. An owner with several lists (the extender: toolbox, actions, triggers) calls
// each step for its lists in its own order, and reverses that order for the last three.
// Every part is held by a reference while its step runs, so a part that drops itself from the
// list does not vanish under the call.
#include <windows.h>

#include "hookengine/framework/item_collections.h"

namespace cadrelle::hook {

template <class I>
void InitParts(const IItemList<I>& parts, const RefPtr<IItem>& owner) {
  for (int i = 0; i < parts.Count(); ++i)
    if (RefPtr<I> part = parts.GetItems(i)) part->Init(owner);
}

template <class I>
void BindParts(const IItemList<I>& parts) {
  for (int i = 0; i < parts.Count(); ++i)
    if (RefPtr<I> part = parts.GetItems(i)) part->Bind();
}

// A part that does not suit the window is unbound instead and stays unattached.
template <class I>
void AttachParts(const IItemList<I>& parts, HWND window) {
  for (int i = 0; i < parts.Count(); ++i) {
    RefPtr<I> part = parts.GetItems(i);
    if (!part) continue;
    if (part->IsProperWindow(window))
      part->AttachWindow();
    else
      part->Unbind();
  }
}

template <class I>
void DetachParts(const IItemList<I>& parts) {
  for (int i = parts.Count() - 1; i >= 0; --i)
    if (RefPtr<I> part = parts.GetItems(i); part && part->IsAttached()) part->DetachWindow();
}

template <class I>
void UnbindParts(const IItemList<I>& parts) {
  for (int i = parts.Count() - 1; i >= 0; --i)
    if (RefPtr<I> part = parts.GetItems(i)) part->Unbind();
}

template <class I>
void DoneParts(const IItemList<I>& parts) {
  for (int i = parts.Count() - 1; i >= 0; --i)
    if (RefPtr<I> part = parts.GetItems(i)) part->Done();
}

}  // namespace cadrelle::hook
