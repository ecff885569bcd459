#include "foundation/icons/window_icon_description.h"

#include "foundation/icons/icon_to_description.h"
#include "foundation/icons/window_caption_icon.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"
#include "support/windows/process_path.h"
#include "support/windows/window_icons.h"

namespace cadrelle {

std::string GetWindowIconDescription(HWND window) {
  if (!window || !::IsWindow(window)) return {};
  const std::string file = WideToAnsi(GetWindowProcessPath(window, true));
  const win::Icon small(GetWindowCaptionIcon(window, 0, 0));
  std::string text = IconToDescription(small.get(), "", file, 0);
  if (text.empty()) return {};
  const win::Icon large(GetWindowLargeIcon(window, true));
  return text + IconToDescription(large.get(), "big", file, 0);
}

}  // namespace cadrelle
