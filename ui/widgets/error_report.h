#pragma once
// Errors that reach a window procedure, a timer, a callback or an OLE method stop there: they
// are logged (the place named, for a control its name and param) and shown in the error box,
// which tests replace. Call ReportCurrentException inside a catch block only.
#include <functional>
#include <string>
#include <string_view>

namespace cadrelle::widgets {

using ErrorBox = std::function<void(const std::wstring& text)>;

// Replaces the error box (a message box owned by the active window); nullptr restores it.
void SetErrorBox(ErrorBox box);
// Logs "UI;<place>;Error;<message>" and shows the box; never throws.
void ReportCurrentException(std::string_view place) noexcept;
// The same for an error found without an exception (message as UTF-8).
void ReportError(std::string_view place, const std::string& message) noexcept;

// Runs the function; an exception is reported and false returned.
template <typename F>
bool Guarded(std::string_view place, F&& function) noexcept {
  try {
    function();
    return true;
  } catch (...) {
    ReportCurrentException(place);
    return false;
  }
}

}  // namespace cadrelle::widgets
