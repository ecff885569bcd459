#include "ui/core/proxy/proxy_registration.h"

#include "support/objects/class_registry.h"
#include "ui/core/proxy/multi_source_proxy.h"

namespace cadrelle {

void RegisterProxyClasses() {
  RegisterObjectClass(ClassRef<TUIMultiSourceProxy>, "bomuimultisourceproxy");
}

}  // namespace cadrelle
