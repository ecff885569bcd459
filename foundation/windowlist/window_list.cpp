#include "foundation/windowlist/window_list.h"

#include <cstdint>
#include <memory>

#include "support/os/product_names.h"
#include "support/windows/process_path.h"
#include "support/windows/system_window_classes.h"
#include "support/windows/top_level_window.h"
#include "support/windows/window_class.h"
#include "support/windows/window_text.h"

namespace cadrelle {
namespace {

constexpr UINT kCaptionTimeoutMs = 100;

struct EnumContext {
  TWindowDataList* list;
  ATOM messengerClient;
  ATOM configMessengerClient;
};

BOOL CALLBACK AddListedWindow(HWND window, LPARAM param) {
  auto& context = *reinterpret_cast<EnumContext*>(param);
  try {
    if (IsTopLevelAppWindow(window, context.messengerClient, context.configMessengerClient) &&
        ::IsWindowVisible(window) && !IsSystemWindowClass(GetWindowClassName(window))) {
      context.list->AddWindow(window);
    }
  } catch (...) {
    // A window that cannot be read is left out; the enumeration goes on.
  }
  return TRUE;
}

}  // namespace

std::string TWindowDataList::KeyOf(HWND window) {
  return "wnd_" + std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

TWindowData* TWindowDataList::AddWindow(HWND window) {
  const std::string key = KeyOf(window);
  if (TWindowData* existing = GetItems(key)) return existing;
  auto data = std::make_unique<TWindowData>();
  data->Wnd = window;
  data->Caption = GetWindowTextTimeoutW(window, kCaptionTimeoutMs);
  data->FileName = GetWindowProcessPath(window, true);
  data->ClassName = GetNormalizedClassName(window);
  return Add(std::move(data), false, key);
}

void EnumWindowsToList(TWindowDataList* list) {
  if (!list) return;
  // A class atom equals the clipboard format of the class name (one user atom table).
  EnumContext context{list, static_cast<ATOM>(::RegisterClipboardFormatW(kMessengerClientClassName)),
                      static_cast<ATOM>(::RegisterClipboardFormatW(kConfigMessengerClientClassName))};
  ::EnumWindows(AddListedWindow, reinterpret_cast<LPARAM>(&context));
}

}  // namespace cadrelle
