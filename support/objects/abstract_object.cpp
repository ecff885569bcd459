#include "support/objects/abstract_object.h"

#include "support/text/brace_lists.h"

namespace cadrelle {

void TAbstractObject::ParseParams(std::string_view params) {
  if (params.empty()) return;
  TTwoArrayOfAnsiString rows;
  SplitNameValueList(params, rows, '\\', '=');
  for (const auto& row : rows) InitParam(row.name, row.value);
}

RefPtr<TAbstractObject> CreateObject(TAbstractClass cls, std::string_view params) {
  if (!cls) return nullptr;
  RefPtr<TAbstractObject> object(cls());
  if (object) object->Construct(params);
  return object;
}

}  // namespace cadrelle
