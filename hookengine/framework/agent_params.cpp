#include "hookengine/framework/agent_params.h"

namespace cadrelle::hook {

bool TAgentParams::Add(std::string_view name, const Value& value) {
  return AddItem(TAgentParam{std::string(name), value}, false, CollectionKey(name), -1) != nullptr;
}

bool TAgentParams::GetValue(std::string_view name, Value& value) const {
  const TAgentParam* param = GetItemPtr(ItemIndex(name));
  if (!param) return false;
  value = param->value;
  return true;
}

bool TAgentParams::GetNameAndValue(const ItemIndex& index, std::string& name, Value& value) const {
  const TAgentParam* param = GetItemPtr(index);
  if (!param) return false;
  name = param->name;
  value = param->value;
  return true;
}

bool TAgentParams::ChangeValue(std::string_view name, const Value& value) {
  TAgentParam* param = GetItemPtr(ItemIndex(name));
  if (!param) return false;
  param->value = value;
  return true;
}

Value TAgentParams::GetItems(const ItemIndex& index) const {
  const TAgentParam* param = GetItemPtr(index);
  return param ? param->value : Value();
}

}  // namespace cadrelle::hook
