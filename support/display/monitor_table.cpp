#include "support/display/monitor_table.h"

#include <algorithm>
#include <cstring>

#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

std::int32_t ReadInt32(const std::uint8_t* p) noexcept {
  std::int32_t value;
  std::memcpy(&value, p, sizeof(value));
  return value;
}

void AppendInt32(std::string& out, std::int32_t value) {
  char bytes[4];
  std::memcpy(bytes, &value, sizeof(value));
  out.append(bytes, sizeof(bytes));
}

// Bytes that are readable from address on, within its region of the address space.
std::size_t ReadableBytes(const void* address) noexcept {
  MEMORY_BASIC_INFORMATION info{};
  if (!::VirtualQuery(address, &info, sizeof(info)) || info.State != MEM_COMMIT) return 0;
  const auto start = static_cast<const std::uint8_t*>(address);
  const auto base = static_cast<const std::uint8_t*>(info.BaseAddress);
  return info.RegionSize - static_cast<std::size_t>(start - base);
}

}  // namespace

std::string PackMonitorTable(const std::vector<MonitorRecord>& records) {
  std::string out;
  out.reserve(4 + records.size() * kMonitorRecordSize);
  AppendInt32(out, static_cast<std::int32_t>(records.size()));
  for (const MonitorRecord& r : records) {
    wchar_t name[kMonitorNameChars] = {};
    std::memcpy(name, r.deviceName.data(),
                std::min(r.deviceName.size(), kMonitorNameChars) * sizeof(wchar_t));
    out.append(reinterpret_cast<const char*>(name), sizeof(name));
    for (LONG v : {r.realRect.left, r.realRect.top, r.realRect.right, r.realRect.bottom})
      AppendInt32(out, v);
    AppendInt32(out, r.attached ? -1 : 0);
    AppendInt32(out, r.cloneSlave ? -1 : 0);
  }
  return out;
}

std::uint32_t WriteMonitorTable(void* view, const std::vector<MonitorRecord>& records) {
  const std::size_t room = view ? ReadableBytes(view) : 0;
  if (room < 4 + kMonitorRecordSize || records.empty()) return 0;
  const std::size_t fits = std::min<std::size_t>(
      {records.size(), kMaxMonitorRecords, (room - 4) / kMonitorRecordSize});
  const std::vector<MonitorRecord> written(records.begin(),
                                           records.begin() + static_cast<std::ptrdiff_t>(fits));
  const std::string bytes = PackMonitorTable(written);
  auto* p = static_cast<std::uint8_t*>(view);
  std::memcpy(p + 4, bytes.data() + 4, bytes.size() - 4);
  // The count goes last, with a full barrier, for readers in other processes.
  ::InterlockedExchange(reinterpret_cast<volatile LONG*>(p), static_cast<LONG>(fits));
  return static_cast<std::uint32_t>(fits);
}

std::optional<std::vector<MonitorRecord>> ParseMonitorTable(const void* bytes,
                                                           std::size_t available) {
  if (!bytes || available < 4) return std::nullopt;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  const auto count = static_cast<std::uint32_t>(ReadInt32(p));
  if (count > kMaxMonitorRecords) return std::nullopt;
  const std::uint64_t needed = std::uint64_t{count} * kMonitorRecordSize + 4;
  if (needed > available) return std::nullopt;
  std::vector<MonitorRecord> records(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* r = p + 4 + std::size_t{i} * kMonitorRecordSize;
    wchar_t name[kMonitorNameChars];
    std::memcpy(name, r, sizeof(name));
    std::size_t length = 0;
    while (length < kMonitorNameChars && name[length] != 0) ++length;
    MonitorRecord& record = records[i];
    record.deviceName.assign(name, length);
    record.realRect = RECT{ReadInt32(r + 64), ReadInt32(r + 68), ReadInt32(r + 72), ReadInt32(r + 76)};
    record.attached = ReadInt32(r + 80) != 0;
    record.cloneSlave = ReadInt32(r + 84) != 0;
  }
  return records;
}

MonitorTableRead ReadMonitorTable(const wchar_t* sectionName) {
  MonitorTableRead result;
  win::Handle section(::OpenFileMappingW(FILE_MAP_READ, FALSE, sectionName));
  if (!section) return result;
  std::uint32_t count = 0;
  {
    win::MappedView head(::MapViewOfFile(section.get(), FILE_MAP_READ, 0, 0, 4));
    if (!head || ReadableBytes(head.get()) < 4) {
      result.state = MonitorTableState::Malformed;
      return result;
    }
    count = static_cast<std::uint32_t>(ReadInt32(static_cast<const std::uint8_t*>(head.get())));
  }
  if (count == 0) {
    result.state = MonitorTableState::Empty;
    return result;
  }
  result.state = MonitorTableState::Malformed;
  if (count > kMaxMonitorRecords) return result;
  const std::uint64_t size = std::uint64_t{count} * kMonitorRecordSize + 4;
  win::MappedView view(
      ::MapViewOfFile(section.get(), FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size)));
  if (!view) return result;
  const std::size_t readable = ReadableBytes(view.get());
  if (readable < size) return result;
  auto records = ParseMonitorTable(view.get(), static_cast<std::size_t>(size));
  // The writer may have changed the table between the two looks; such a read is refused.
  if (!records || records->size() != count) return result;
  result.records = std::move(*records);
  result.state = MonitorTableState::Read;
  return result;
}

}  // namespace cadrelle
