#pragma once
// The element that stands for several marked nodes: a multi-source proxy over their elements,
// named with the multi-selection name of the current element and attached under its owner.
#include <vector>

#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

// Null when no proxy can be made (no sources, or the proxy class is not registered).
RefPtr<IUIElement> MakeSelectionProxy(IUIElement* current, const std::vector<RefPtr<IUIElement>>& sources);
// Detaches the proxy and lets its sources go.
void ReleaseSelectionProxy(const RefPtr<IUIElement>& proxy);
// Whether the proxy still stands for sources.
bool SelectionProxyHasSources(const RefPtr<IUIElement>& proxy);

}  // namespace cadrelle
