#include "ui/widgets/error_report.h"

#include <windows.h>

#include <exception>
#include <mutex>
#include <stdexcept>

#include "foundation/log/event_log.h"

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

std::wstring Widen(std::string_view text) {
  std::wstring out;
  if (text.empty()) return out;
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  out.resize(static_cast<std::size_t>(size));
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

}  // namespace error_report

void SetErrorBox(ErrorBox box) {
  std::lock_guard lock(error_report::BoxLock());
  error_report::Box() = std::move(box);
}

void ReportCurrentException(std::string_view place) noexcept {
  try {
    std::string message = "unknown error";
    try {
      throw;
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
    }
    AppendInitErrorLogItems({"UI", place, "Error", message});
    ErrorBox box;
    {
      std::lock_guard lock(error_report::BoxLock());
      box = error_report::Box();
    }
    const std::wstring text = error_report::Widen(message);
    if (box) box(text);
    else ::MessageBoxW(::GetActiveWindow(), text.c_str(), L"Error", MB_OK | MB_ICONERROR);
  } catch (...) {
    // Reporting itself failed (out of memory): nothing more can be done here.
  }
}

}  // namespace cadrelle::widgets
