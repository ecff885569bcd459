#include "ui/core/proxy/proxy_registration.h"

#include "support/objects/class_registry.h"
#include "ui/core/proxy/content_accessor.h"
#include "ui/core/proxy/multi_source_proxy.h"
#include "ui/core/proxy/text_filter_accessor.h"

namespace cadrelle {

void RegisterProxyClasses() {
  RegisterObjectClass(ClassRef<TUIMultiSourceProxy>, "bomuimultisourceproxy");
  RegisterObjectClass(ClassRef<TUIAdvancedContentAccessor>, "bomuiadvancedcontentaccessor");
  RegisterObjectClass(ClassRef<TUITextFilterAccessor>, "bomuitextfilteraccessor");
}

}  // namespace cadrelle
