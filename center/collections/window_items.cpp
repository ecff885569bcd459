#include "center/collections/window_items.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "support/collections/collection_key.h"

namespace cadrelle::center {
namespace {

using Guard = win::CriticalSectionLock;

}  // namespace

std::vector<std::pair<std::string, std::string>>::iterator TWindowParamsItem::Find(const std::string& name) {
  return std::find_if(params_.begin(), params_.end(),
                      [&](const auto& p) { return CompareTextAscii(p.first, name) == 0; });
}

void TWindowParamsItem::SetParam(const std::string& name, const std::string& value) {
  Guard guard(lock_);
  const auto found = Find(name);
  if (found != params_.end())
    found->second = value;
  else
    params_.emplace_back(name, value);
}

void TWindowParamsItem::SetIntParam(const std::string& name, std::int32_t value) {
  SetParam(name, std::to_string(value));
}

bool TWindowParamsItem::GetParam(const std::string& name, std::string& value) {
  Guard guard(lock_);
  const auto found = Find(name);
  if (found == params_.end()) return false;
  value = found->second;
  return true;
}

std::string TWindowParamsItem::GetParamDef(const std::string& name, const std::string& defaultValue) {
  std::string value;
  return GetParam(name, value) ? value : defaultValue;
}

std::int32_t TWindowParamsItem::GetIntParam(const std::string& name, std::int32_t defaultValue) {
  const std::string text = GetParamDef(name, std::to_string(defaultValue));
  std::int64_t value = 0;
  const char* begin = text.data();
  if (!text.empty() && text[0] == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || begin == end) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

void TWindowParamsItem::DeleteParam(const std::string& name) {
  Guard guard(lock_);
  const auto found = Find(name);
  if (found != params_.end()) params_.erase(found);
}

bool TWindowParamsItem::ExchangeParam(const std::string& name, const std::string& value, std::string& previous) {
  Guard guard(lock_);
  const auto found = Find(name);
  if (found == params_.end()) {
    params_.emplace_back(name, value);
    previous.clear();
    return false;
  }
  previous = std::exchange(found->second, value);
  return true;
}

bool TWindowParamsItem::TakeParam(const std::string& name, std::string& value) {
  Guard guard(lock_);
  const auto found = Find(name);
  if (found == params_.end()) {
    value.clear();
    return false;
  }
  value = std::move(found->second);
  params_.erase(found);
  return true;
}

std::vector<std::pair<std::string, std::string>> TWindowParamsItem::GetParams() {
  Guard guard(lock_);
  return params_;
}

}  // namespace cadrelle::center

namespace cadrelle::center {

bool TWindowParamsItem::UseParam(const std::string& name, const std::function<void(const std::string& value)>& use) {
  Guard guard(lock_);
  const auto found = Find(name);
  if (found == params_.end()) return false;
  use(found->second);
  return true;
}

}  // namespace cadrelle::center
