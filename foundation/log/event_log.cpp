#include "foundation/log/event_log.h"

#include <cstdio>

#include "foundation/base/registry_routines.h"
#include "foundation/base/shell_routines.h"
#include "foundation/lock/file_access_mutex.h"
#include "foundation/messages/declarations.h"
#include "support/os/product_names.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

std::string TimeSeparator() {
  wchar_t separator[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, 8) > 0 && separator[0]) {
    return WideToAnsi(separator);
  }
  return ":";
}

// One write of the whole line: appends from several processes never interleave inside a
// line even if a writer ignores the lock.
void AppendToFile(const std::wstring& path, const std::string& line) {
  win::UniqueHandle<win::FileHandleTraits> file(
      CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  DWORD written = 0;
  WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

std::wstring EventLogFilePath() {
  const std::wstring folder = ConfigFolder();
  if (!folder.empty()) return folder + OwnEventLogFileName();
  return GetTempFolder() + L"Cadrelle" + L"_init_errors.log";
}

std::string FormatEventLogLine(std::string_view text, const SYSTEMTIME* time) {
  std::string line;
  if (time) {
    const std::string sep = TimeSeparator();
    char stamp[64];
    std::snprintf(stamp, sizeof(stamp), "%04u-%02u-%02u %02u%s%02u%s%02u.%03u;", time->wYear,
                  time->wMonth, time->wDay, time->wHour, sep.c_str(), time->wMinute, sep.c_str(),
                  time->wSecond, time->wMilliseconds);
    line += stamp;
  }
  line += WideToAnsi(kProductAbbreviation);
  line += ';';
  line += WideToAnsi(kProductVersionText);
  line += ';';
  line += text;
  return line;
}

void AppendInitErrorLog(std::string_view text, bool withTimeStamp) {
  try {
    const std::wstring path = EventLogFilePath();
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::string line = FormatEventLogLine(text, withTimeStamp ? &now : nullptr);
    line += "\r\n";
    // The lock of the file this call writes: the event logger locks each log by its own name.
    TFileAccessMutex lock(path);
    AppendToFile(path, line);
  } catch (...) {
    // Logging must never disturb the caller.
  }
}

void AppendInitErrorLog(std::wstring_view text, bool withTimeStamp) {
  try {
    AppendInitErrorLog(std::string_view(WideToAnsi(text)), withTimeStamp);
  } catch (...) {
  }
}

void AppendInitErrorLogItems(std::initializer_list<std::string_view> items) {
  try {
    std::string text;
    bool first = true;
    for (const auto item : items) {
      if (!first) text += ';';
      text += item;
      first = false;
    }
    AppendInitErrorLog(std::string_view(text), true);
  } catch (...) {
  }
}

bool IsEventLoggerEnabled(HKEY root, std::wstring_view productKey) {
  const std::wstring key = std::wstring(productKey) + L"\\" + kEventLoggerKey;
  bool enabled = true;
  if (!RegistryReadBool(root, key, L"Enabled", enabled)) return true;
  return enabled;
}

}  // namespace cadrelle
