#include "model/options/upgrade/value_array.h"

namespace cadrelle {

Value MakeValueArray(std::vector<Value> items) {
  return Value::Interface(RefPtr<IUnknownLike>(MakeRef<TValueArray>(std::move(items))));
}

RefPtr<TValueArray> ValueArrayOf(const Value& value) {
  if (value.kind() != ValueKind::Unknown) return nullptr;
  return value.Query<TValueArray>();
}

}  // namespace cadrelle
