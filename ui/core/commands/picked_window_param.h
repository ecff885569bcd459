#pragma once
// The window a picker reports through an element's param "WindowHandle" (a token of
// support/windows/picked_windows.h, set to 0 and then to the token for one change).
#include "foundation/objectmodel/bom_interfaces.h"
#include "support/windows/picked_windows.h"

namespace cadrelle {

struct PickedWindowParam {
  // The record while its report lasts; null otherwise.
  const TWindowInfo* info = nullptr;
  // A value that names a window no longer (or never) reported: a reader stops and writes
  // nothing. False for 0 and a missing param, which say that no window was picked.
  bool gone = false;
};

PickedWindowParam PickedWindowOf(IBOMObject* object);

}  // namespace cadrelle
