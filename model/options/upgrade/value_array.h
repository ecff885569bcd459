#pragma once
// The argument lists that the upgrade's multi-value converters take: a Value holding a counted
// list of values. Values have no array kind of their own, so a list travels as an interface
// value (kind Unknown) of this class; any other value is no list.
#include <vector>

#include "foundation/value/value.h"
#include "support/objects/ref_ptr.h"

namespace cadrelle {

class TValueArray final : public RefCounted<IUnknownLike> {
 public:
  explicit TValueArray(std::vector<Value> items) : items_(std::move(items)) {}
  const std::vector<Value>& Items() const noexcept { return items_; }

 private:
  std::vector<Value> items_;
};

Value MakeValueArray(std::vector<Value> items);
// The list a value holds; null for every value that is no list.
RefPtr<TValueArray> ValueArrayOf(const Value& value);

}  // namespace cadrelle
