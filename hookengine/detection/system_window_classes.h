#pragma once
// The built-in list of system and auxiliary window classes lives in the support library, which
// the configuration program's window list shares.
#include "support/windows/system_window_classes.h"

namespace cadrelle::hook {

using cadrelle::IsSystemWindowClass;

}  // namespace cadrelle::hook
