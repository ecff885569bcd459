#pragma once
// Which program's build of the model this is. The model's sources are compiled twice
// (model/CMakeLists.txt): for the configuration program, where every model object is a UI
// element that records undo steps and logs edits, and for the center, where it is a plain
// object-model node. The choice is a compile definition that travels with the library.
#if defined(CADRELLE_MODEL_CONFIG) == defined(CADRELLE_MODEL_CENTER)
#error "define exactly one of CADRELLE_MODEL_CONFIG and CADRELLE_MODEL_CENTER (link model_config or model_center)"
#endif

#if defined(CADRELLE_MODEL_CONFIG)
#include "ui/core/element/ui_element.h"
#else
#include "foundation/objectmodel/bom_object.h"
#endif

namespace cadrelle {

#if defined(CADRELLE_MODEL_CONFIG)
inline constexpr bool kConfigModel = true;
// The base of model objects and of the lists that the configuration program shows as UI
// elements.
using TModelNodeBase = TUIElement;
#else
inline constexpr bool kConfigModel = false;
using TModelNodeBase = TBOMObject;
#endif

}  // namespace cadrelle
