#include "support/publication/service_mapping.h"

#include <cstdio>
#include <cstring>

#include "support/os/product_names.h"

namespace cadrelle {

namespace {

std::int32_t ReadInt32(const std::uint8_t* at) noexcept {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::wstring RulesMappingName(std::uint32_t rulesId) {
  wchar_t digits[9];
  std::swprintf(digits, 9, L"%08X", rulesId);
  return std::wstring(kRulesMappingPrefix) + digits;
}

std::optional<ServiceMappingValues> ParseServiceMapping(const void* data, std::size_t available) noexcept {
  using namespace service_mapping;
  if (!data || available < kSize) return std::nullopt;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  ServiceMappingValues values;
  try {
    // The folder is another process's text: read character by character (the block is
    // unaligned) and only up to the terminator within its field.
    std::wstring folder;
    bool terminated = false;
    for (std::size_t i = 0; i < kProgramFolderChars; ++i) {
      const std::uint8_t* at = bytes + kProgramFolderField + 2 * i;
      const auto c = static_cast<wchar_t>(at[0] | (at[1] << 8));
      if (c == L'\0') {
        terminated = true;
        break;
      }
      folder.push_back(c);
    }
    if (terminated) values.programFolder = std::move(folder);
  } catch (...) {
    values.programFolder.clear();
  }
  values.eventLogEnabled = ReadInt32(bytes + kEventLogField) != 0;
  values.centerDpi = ReadInt32(bytes + kCenterDpiField);
  values.rulesId = static_cast<std::uint32_t>(ReadInt32(bytes + kRulesIdField));
  return values;
}

void WriteServiceMappingField(std::span<std::uint8_t> view, std::size_t field, std::int32_t value) noexcept {
  if (field > view.size() || view.size() - field < 4) return;
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) view[field + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool WriteServiceMapping(std::span<std::uint8_t> view, const ServiceMappingValues& values) noexcept {
  using namespace service_mapping;
  if (view.size() < kSize) return false;
  std::memset(view.data(), 0, kSize);
  if (values.programFolder.size() < kProgramFolderChars) {
    for (std::size_t i = 0; i < values.programFolder.size(); ++i) {
      const auto c = static_cast<std::uint16_t>(values.programFolder[i]);
      view[kProgramFolderField + 2 * i] = static_cast<std::uint8_t>(c & 0xFF);
      view[kProgramFolderField + 2 * i + 1] = static_cast<std::uint8_t>(c >> 8);
    }
  }
  WriteServiceMappingField(view, kEventLogField, values.eventLogEnabled ? -1 : 0);
  WriteServiceMappingField(view, kCenterDpiField, values.centerDpi);
  WriteServiceMappingField(view, kRulesIdField, static_cast<std::int32_t>(values.rulesId));
  return true;
}

}  // namespace cadrelle
