#include "hookengine/rules/mapping_wrapper.h"

#include <algorithm>

#include "hookengine/rules/published_tree.h"
#include "support/os/host_switches.h"
#include "support/os/product_names.h"
#include "support/win/readable_memory.h"

namespace cadrelle::hook {

namespace {

std::int32_t ReadInt32(const void* at) noexcept {
  const auto* bytes = static_cast<const std::uint8_t*>(at);
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  return static_cast<std::int32_t>(value);
}

}  // namespace

TMappingWrapper::TMappingWrapper(const wchar_t* name, std::size_t size) noexcept {
  mapping_.reset(::OpenFileMappingW(FILE_MAP_READ, FALSE, name));
  if (mapping_ && !Map(size)) mapping_.reset();
}

TMappingWrapper::TMappingWrapper(std::uint32_t rulesId) noexcept {
  try {
    mapping_.reset(::OpenFileMappingW(FILE_MAP_READ, FALSE, RulesMappingName(rulesId).c_str()));
  } catch (...) {
    return;
  }
  if (!mapping_) return;
  std::int32_t size = 0;
  {
    win::MappedView head(::MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, 4));
    if (head && win::ReadableBytes(head.get()) >= 4) size = ReadInt32(head.get());
  }
  if (size <= 0 || static_cast<std::size_t>(size) > kMaxRulesMappingSize || !Map(static_cast<std::size_t>(size))) {
    mapping_.reset();
    return;
  }
  // The size field is read again from the full view: the tree covers what it says now, and
  // never more than was mapped.
  tree_ = PackedTreeView::OfMapping(view_.get(), size_);
  if (!tree_ || !CheckPublishedTree(*tree_)) {
    tree_.reset();
    view_.reset();
    mapping_.reset();
    return;
  }
  id_ = rulesId;
  regexes_.SetPublication(rulesId);
}

bool TMappingWrapper::Map(std::size_t size) noexcept {
  view_.reset(::MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, size));
  if (!view_) return false;
  size_ = std::min(size, win::ReadableBytes(view_.get()));
  if (size_ < size) {
    view_.reset();
    size_ = 0;
    return false;
  }
  return true;
}

bool TMappingWrapper::Valid() const noexcept { return mapping_ && view_; }

const void* TMappingWrapper::GetPointer() const noexcept {
  if (!view_) return nullptr;
  const auto* view = static_cast<const std::uint8_t*>(view_.get());
  return id_ != 0 ? view + packed::kFirstRecord : view;
}

std::optional<ServiceMappingValues> ReadServiceMapping() noexcept {
  const TMappingWrapper service(kServiceMappingName, service_mapping::kSize);
  if (!service.Valid()) return std::nullopt;
  return ParseServiceMapping(service.GetPointer(), service.Size());
}

std::string MatchWindowRules(const TWindowInfo& info, TMappingWrapper& rules, TRuleInfo& ruleInfo) noexcept {
  if (!rules.Valid() || !rules.Tree()) {
    ruleInfo = TRuleInfo{};
    return {};
  }
  bool explorer = false;
  try {
    explorer = Host().HostIsExplorer;  // decided at load; the first call in a process decides it
  } catch (...) {
  }
  return MatchWindowRules(info, *rules.Tree(), rules.Regexes(), explorer, ruleInfo);
}

std::string GetRulesSkin(const TMappingWrapper& rules) noexcept {
  return rules.Valid() && rules.Tree() ? GetRulesSkin(*rules.Tree()) : std::string();
}

}  // namespace cadrelle::hook
