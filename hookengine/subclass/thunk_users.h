#pragma once
// Whether any window of this process still reaches a thunk: as its current window procedure,
// or through the thunk property that an ended hook leaves on the window.
namespace cadrelle::hook {

bool IsThunkInUse(void* thunk);

}  // namespace cadrelle::hook
