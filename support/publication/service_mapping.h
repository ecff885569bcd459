#pragma once
// The center's service mapping (kServiceMappingName, support/os/product_names.h): a block of
// 567 bytes that the center creates once and every hooked process reads. It says which rules
// mapping is current and carries a few global values. Fields are unaligned, little-endian:
//   0    the program folder as UTF-16, zero-terminated within 261 characters
//   522  reserved, zero
//   555  int32 event logging on (-1) or off (0)
//   559  int32 the logical DPI of the center's screen
//   563  int32 the current rules id; 0 while no rules are published
// The center writes it; the hook libraries read it with ReadServiceMapping.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace cadrelle {

namespace service_mapping {

inline constexpr std::size_t kSize = 567;
inline constexpr std::size_t kProgramFolderField = 0;
inline constexpr std::size_t kProgramFolderChars = 261;
inline constexpr std::size_t kEventLogField = 555;
inline constexpr std::size_t kCenterDpiField = 559;
inline constexpr std::size_t kRulesIdField = 563;

}  // namespace service_mapping

struct ServiceMappingValues {
  // Empty when the block holds no terminator within its 261 characters.
  std::wstring programFolder;
  bool eventLogEnabled = false;
  std::int32_t centerDpi = 0;
  std::uint32_t rulesId = 0;
};

// The name of the rules mapping of a publication: the prefix and the id as eight upper-case
// hexadecimal digits.
std::wstring RulesMappingName(std::uint32_t rulesId);

// The values of a block of at least kSize bytes; nullopt when fewer are available.
std::optional<ServiceMappingValues> ParseServiceMapping(const void* data, std::size_t available) noexcept;

// Writes the whole block: zeros, then every field (a folder longer than 260 characters is
// left empty). False when the view is smaller than the block.
bool WriteServiceMapping(std::span<std::uint8_t> view, const ServiceMappingValues& values) noexcept;
// Writes one int32 field of a written block.
void WriteServiceMappingField(std::span<std::uint8_t> view, std::size_t field, std::int32_t value) noexcept;

}  // namespace cadrelle
