#include "support/windows/window_info.h"

#include "support/text/encoding.h"
#include "support/text/packed_values.h"
#include "support/windows/app_user_model_id.h"
#include "support/windows/process_path.h"
#include "support/windows/window_class.h"
#include "support/windows/window_text.h"

namespace cadrelle {

namespace {
constexpr UINT kCaptionTimeoutMs = 100;
}  // namespace

std::string UpperCaseAnsi(std::string_view text) {
  std::string result(text);
  if (!result.empty()) ::CharUpperBuffA(result.data(), static_cast<DWORD>(result.size()));
  return result;
}

void FillWindowInfo(HWND window, bool upperCaseFileName, TWindowInfo& info) {
  std::string path = WideToAnsi(GetWindowProcessPath(window, true));
  if (!path.empty() && path.find('\\') == std::string::npos) path.insert(0, 1, '\\');
  FillWindowInfoWithFileName(window, upperCaseFileName ? UpperCaseAnsi(path) : std::move(path), info);
}

void FillWindowInfoWithFileName(HWND window, std::string fileName, TWindowInfo& info) {
  info.Wnd = window;
  info.FileName = std::move(fileName);
  std::wstring windowClass = GetNormalizedClassName(window);
  if (IsApplicationFrameWindow(window)) {
    const std::wstring id = GetWindowAppUserModelId(window);
    if (!id.empty()) windowClass += L" - " + id;
  }
  info.WindowClass = WideToAnsi(windowClass);
  info.WindowCaption = GetWindowTextTimeoutA(window, kCaptionTimeoutMs);
}

std::string PackWindowInfo(const TWindowInfo& info) {
  return PackValues({PackedHandle(info.Wnd), info.FileName, info.WindowClass, info.WindowCaption});
}

bool UnpackWindowInfo(std::string_view data, std::size_t& position, TWindowInfo& info) {
  std::uint32_t handle = 0;
  TWindowInfo read;
  const bool ok = UnpackCardinal(data, position, handle) &&
                  UnpackAnsiString(data, position, read.FileName) &&
                  UnpackAnsiString(data, position, read.WindowClass) &&
                  UnpackAnsiString(data, position, read.WindowCaption);
  if (!ok) {
    info = TWindowInfo{};
    return false;
  }
  read.Wnd = HandleFromPacked<HWND>(handle);
  info = std::move(read);
  return true;
}

bool UnpackWindowInfoFromStart(std::string_view data, TWindowInfo& info) {
  std::size_t position = 0;
  return UnpackWindowInfo(data, position, info);
}

}  // namespace cadrelle
