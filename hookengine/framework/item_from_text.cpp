#include "hookengine/framework/item_from_text.h"

namespace cadrelle::hook {

std::string ItemNameOfParams(std::string_view params) {
  std::string name;
  GetListValue(params, "name", '\\', '=', name);
  return name;
}

}  // namespace cadrelle::hook
