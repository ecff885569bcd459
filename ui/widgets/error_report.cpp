#include "ui/widgets/error_report.h"

#include <windows.h>

#include <exception>
#include <mutex>
#include <stdexcept>

#include "foundation/log/event_log.h"
#include "support/text/encoding.h"

namespace cadrelle::widgets {

namespace error_report {

std::mutex& BoxLock() {
  static std::mutex lock;
  return lock;
}

ErrorBox& Box() {
  static ErrorBox box;
  return box;
}

}  // namespace error_report

void SetErrorBox(ErrorBox box) {
  std::lock_guard lock(error_report::BoxLock());
  error_report::Box() = std::move(box);
}

void ReportCurrentException(std::string_view place) noexcept {
  std::string message = "unknown error";
  try {
    throw;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  ReportError(place, message);
}

void ReportError(std::string_view place, const std::string& message) noexcept {
  try {
    AppendInitErrorLogItems({"UI", place, "Error", message});
    ErrorBox box;
    {
      std::lock_guard lock(error_report::BoxLock());
      box = error_report::Box();
    }
    const std::wstring text = Utf8ToWide(message);
    if (box) box(text);
    else ::MessageBoxW(::GetActiveWindow(), text.c_str(), L"Error", MB_OK | MB_ICONERROR);
  } catch (...) {
    // Reporting itself failed (out of memory): nothing more can be done here.
  }
}

}  // namespace cadrelle::widgets
