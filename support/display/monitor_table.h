#pragma once
// The center's table of display devices as it lies in the shared section
// kMonitorDataMappingName (support/os/product_names.h): a 32-bit count, then count records of
// 88 bytes: the device name as 32 UTF-16 code units (zero-padded), the device's rectangle in
// physical pixels (left, top, right, bottom; 32-bit signed), attached to the desktop and clone
// of another device (32-bit booleans). The center writes it; every hooked process reads it.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cadrelle {

inline constexpr std::size_t kMonitorRecordSize = 88;
inline constexpr std::size_t kMonitorNameChars = 32;
// Readers refuse a table that claims more devices than this.
inline constexpr std::uint32_t kMaxMonitorRecords = 64;
// The writer's section holds that many records whatever the current count, so every later
// table fits the section that readers already know.
inline constexpr std::size_t kMonitorTableSectionBytes = 4 + kMaxMonitorRecords * kMonitorRecordSize;

struct MonitorRecord {
  std::wstring deviceName;  // at most 32 characters
  RECT realRect{};
  bool attached = false;
  bool cloneSlave = false;
};

// Bytes of a table (count, then the records; names longer than 32 characters are cut).
std::string PackMonitorTable(const std::vector<MonitorRecord>& records);

// Writes a table into a mapped view of its section: the records first, the count last, so
// that a reader that sees the new count finds its records in place. Writes no more records
// than the view's region holds or kMaxMonitorRecords; nothing (not even the count) when no
// record fits. Answers the count written.
std::uint32_t WriteMonitorTable(void* view, const std::vector<MonitorRecord>& records);

// The records of a table held in bytes[0, available). nullopt when the count is above
// kMaxMonitorRecords or the records do not fit the bytes.
std::optional<std::vector<MonitorRecord>> ParseMonitorTable(const void* bytes,
                                                           std::size_t available);

enum class MonitorTableState { Absent, Empty, Malformed, Read };

struct MonitorTableRead {
  MonitorTableState state = MonitorTableState::Absent;
  std::vector<MonitorRecord> records;
};

// Opens the section read-only and reads it. The section is another process's: the count is
// bounded, its size computed in 64 bits and checked against the mapped region, and a count
// that changed between the two looks counts as malformed.
MonitorTableRead ReadMonitorTable(const wchar_t* sectionName);

}  // namespace cadrelle
