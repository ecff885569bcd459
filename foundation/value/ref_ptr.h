#pragma once
// Moved to the support library, which the hook library and the object registry share.
#include "support/objects/ref_ptr.h"
