#include "center/tests/helpers/rule_publisher.h"

#include <cstring>
#include <exception>

#include "model/tests/rule_tree_support.h"
#include "support/os/child_process.h"
#include "support/os/product_names.h"
#include "support/publication/service_mapping.h"

namespace cadrelle::testing {

bool RulePublisher::WriteService(std::uint32_t rulesId) {
  if (!service_) {
    service_.reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(service_mapping::kSize), kServiceMappingName));
    if (!service_) return false;
  }
  win::MappedView view(::MapViewOfFile(service_.get(), FILE_MAP_WRITE, 0, 0, service_mapping::kSize));
  if (!view) return false;
  ServiceMappingValues values;
  // The folder of this program, as a center publishes its own.
  values.programFolder = ExecutableFolder();
  values.centerDpi = 96;
  values.rulesId = rulesId;
  return WriteServiceMapping({static_cast<std::uint8_t*>(view.get()), service_mapping::kSize}, values);
}

std::uint32_t RulePublisher::Publish(std::string_view blXml, std::string& error) {
  std::string bytes;
  try {
    CenterRulesApp center(blXml);
    center.Root().ApplyRules();
    bytes = center.PackMapping();
  } catch (const std::exception& e) {
    error = e.what();
    return 0;
  }
  if (bytes.size() < 16 || bytes[0] == '<') {
    error = "packing failed: " + bytes.substr(0, 80);
    return 0;
  }
  const std::uint32_t id = 0x5D000000u | ((::GetCurrentProcessId() & 0xFFFF) << 8) | (++count_ & 0xFF);
  win::Handle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                           static_cast<DWORD>(bytes.size()), RulesMappingName(id).c_str()));
  if (!mapping) {
    error = "no rules mapping";
    return 0;
  }
  {
    win::MappedView view(::MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, bytes.size()));
    if (!view) {
      error = "no view";
      return 0;
    }
    std::memcpy(view.get(), bytes.data(), bytes.size());
  }
  publications_.push_back(std::move(mapping));
  if (!WriteService(id)) {
    error = "no service mapping";
    return 0;
  }
  return id;
}

void RulePublisher::Withdraw() { WriteService(0); }

}  // namespace cadrelle::testing
