#include "ui/controls/tree/selection_proxy.h"

#include "support/text/encoding.h"

namespace cadrelle {

RefPtr<IUIElement> MakeSelectionProxy(IUIElement* current, const std::vector<RefPtr<IUIElement>>& sources) {
  RefPtr<IUIMultiSelectController> controller = RefPtr<IUIElement>(current).Query<IUIMultiSelectController>();
  const std::string name = controller ? WideToAnsi(controller->GetMultiSelectionName()) : std::string();
  RefPtr<IBOMObject> made = CreateBOMObject("bomuimultisourceproxy", name);
  RefPtr<IUIMultiSourceProxy> proxy = made ? made.Query<IUIMultiSourceProxy>() : nullptr;
  if (!proxy || !proxy->SetSources(sources)) return nullptr;
  // Under the current element's owner, without joining its collections.
  RefPtr<IBOMObjectSlave> slave = current ? RefPtr<IUIElement>(current).Query<IBOMObjectSlave>() : nullptr;
  RefPtr<IBOMObjectOwner> owner = slave ? slave->GetOwner() : nullptr;
  if (owner)
    if (auto proxySlave = made.Query<IBOMObjectSlave>()) proxySlave->Attach(owner.get());
  return RefPtr<IUIElement>(proxy.get());
}

void ReleaseSelectionProxy(const RefPtr<IUIElement>& proxy) {
  if (!proxy) return;
  if (auto slave = proxy.Query<IBOMObjectSlave>(); slave && slave->IsAttached()) slave->Detach();
  if (auto multi = proxy.Query<IUIMultiSourceProxy>()) multi->ClearSources();
}

bool SelectionProxyHasSources(const RefPtr<IUIElement>& proxy) {
  auto multi = proxy ? proxy.Query<IUIMultiSourceProxy>() : nullptr;
  return multi && multi->HasSources();
}

}  // namespace cadrelle
