#pragma once
// The model bases the option classes build on (docs/model.md).
#include "model/rules/model_base.h"
