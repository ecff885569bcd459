#pragma once
// The center's side of the packed rule tree (docs/rule-publication.md): the records of the
// rule model's objects are written by their Pack operations; these are the helpers around
// them.
#include "model/rules/model_build.h"

#if defined(CADRELLE_MODEL_CENTER)

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/objectmodel/bom_interfaces.h"
#include "support/publication/packaged_objects.h"

namespace cadrelle {

// The criteria of the list at listPath below owner that are packed: enabled as the center
// counts them (Enabled, a text, a pattern that compiles), in list order.
std::vector<RefPtr<IPackagedObject>> PackedCriteria(IBOMObject& owner, std::string_view listPath);

// PackMapping, with an event-log line when the records do not fill the view exactly; the
// caller then publishes nothing.
bool PackRulesMapping(IPackagedObject& records, std::span<std::uint8_t> view);

}  // namespace cadrelle

#endif
