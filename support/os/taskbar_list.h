#pragma once
#include <shobjidl.h>

#include "support/win/com_ptr.h"

namespace cadrelle {

// A new shell taskbar-list object; empty when it cannot be created.
win::ComPtr<ITaskbarList> CreateTaskbarList();

}  // namespace cadrelle
