#pragma once
// The run of a template library's "AutoExec" entry: its dataflow items copy values between
// templates once after the library loaded.
#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

// Finds "AutoExec" (content item or child) under the library; when it has content items,
// attaches it with the library as owner (so the items' relative paths resolve through the
// library; attaching binds each item, which flows once when its source is a UI element), calls
// Flow on every item that is a dataflow, in order, and detaches it again. Returns the number
// of dataflows told to flow; 0 when there is nothing to run.
int RunAutoExecDataflows(IBOMObject* library);

}  // namespace cadrelle
