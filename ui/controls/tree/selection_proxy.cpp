#include "ui/controls/tree/selection_proxy.h"

namespace cadrelle {

RefPtr<IUIElement> MakeSelectionProxy(IUIElement*, const std::vector<RefPtr<IUIElement>>&) { return nullptr; }

void ReleaseSelectionProxy(const RefPtr<IUIElement>&) {}

bool SelectionProxyHasSources(const RefPtr<IUIElement>& proxy) { return proxy != nullptr; }

}  // namespace cadrelle
