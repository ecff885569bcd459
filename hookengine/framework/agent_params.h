#pragma once
// The free parameters of an agent: (name, value) entries in insertion order, keyed by name
// with ASCII case ignored.
#include <string>
#include <string_view>

#include "foundation/value/value.h"
#include "support/collections/base_collection.h"

namespace cadrelle::hook {

struct TAgentParam {
  std::string name;
  Value value;
};

class TAgentParams : public TBaseCollection<TAgentParam> {
 public:
  // Appends a new entry; false (nothing added) when the name is present.
  bool Add(std::string_view name, const Value& value);
  bool GetValue(std::string_view name, Value& value) const;
  // By position or name.
  bool GetNameAndValue(const ItemIndex& index, std::string& name, Value& value) const;
  // Replaces the value of a present name; false and nothing added when absent.
  bool ChangeValue(std::string_view name, const Value& value);
  // The value, or an empty one when absent.
  Value GetItems(const ItemIndex& index) const;
};

}  // namespace cadrelle::hook
