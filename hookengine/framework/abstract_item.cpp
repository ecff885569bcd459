#include "hookengine/framework/abstract_item.h"

namespace cadrelle::hook {

void TAbstractItem::InitParam(const std::string& name, const std::string& value) {
  if (name == "name") name_ = value;
}

}  // namespace cadrelle::hook
