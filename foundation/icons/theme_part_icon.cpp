#include "foundation/icons/theme_part_icon.h"

#include <algorithm>

#include "foundation/icons/icon_images.h"
#include "support/os/theme_bindings.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_dpi.h"

namespace cadrelle {

namespace {

using OpenForDpiFn = HTHEME(WINAPI*)(HWND, LPCWSTR, UINT);
using PartSizeFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*);

// Closes the theme data on every way out.
class ThemeData {
 public:
  explicit ThemeData(HTHEME theme) noexcept : theme_(theme) {}
  ThemeData(const ThemeData&) = delete;
  ThemeData& operator=(const ThemeData&) = delete;
  ~ThemeData() {
    if (theme_ && ThemeApi().CloseThemeData) ThemeApi().CloseThemeData(theme_);
  }
  HTHEME get() const noexcept { return theme_; }

 private:
  HTHEME theme_;
};

constexpr int kMaxPartIconSize = 256;

}  // namespace

HICON DrawThemePartIcon(const std::wstring& className, int part, int state, UINT dpi, int size) {
  const ThemeFunctions& api = ThemeApi();
  if (!ThemesAvailable() || !api.DrawThemeBackground || className.empty()) return nullptr;
  const auto openForDpi = reinterpret_cast<OpenForDpiFn>(ThemeFunction("OpenThemeDataForDpi"));
  HTHEME opened = nullptr;
  if (openForDpi && dpi > 0) {
    opened = openForDpi(nullptr, className.c_str(), dpi);
    size = ::MulDiv(size, static_cast<int>(dpi), static_cast<int>(GetSystemDpi()));
  } else if (api.OpenThemeData) {
    opened = api.OpenThemeData(nullptr, className.c_str());
  }
  const ThemeData theme(opened);
  if (!theme.get() || size <= 0 || size > kMaxPartIconSize) return nullptr;

  Pixels32 canvas;
  canvas.width = canvas.height = size;
  canvas.argb.assign(static_cast<std::size_t>(size) * size, 0);
  win::Bitmap bitmap(CreateDib32(canvas));
  win::MemoryDc dc(::CreateCompatibleDC(nullptr));
  if (!bitmap || !dc) return nullptr;
  const win::SelectObjectScope select(dc.get(), bitmap.get());
  RECT area{0, 0, size, size};
  SIZE partSize{size, size};
  if (const auto partSizeOf = reinterpret_cast<PartSizeFn>(ThemeFunction("GetThemePartSize")))
    if (FAILED(partSizeOf(theme.get(), dc.get(), part, state, nullptr, TS_DRAW, &partSize))) partSize = {size, size};
  // A part larger than the icon is drawn centred and cut; a smaller one sits in the middle.
  ::InflateRect(&area, (partSize.cx - size) / 2, (partSize.cy - size) / 2);
  const RECT whole{0, 0, size, size};
  auto drawOn = [&](COLORREF fill) {
    win::Brush brush(::CreateSolidBrush(fill));
    ::FillRect(dc.get(), &whole, brush.get());
    api.DrawThemeBackground(theme.get(), dc.get(), part, state, &area, nullptr);
    ::GdiFlush();
  };
  drawOn(RGB(0, 0, 0));
  Pixels32 drawn;
  if (!ReadPixels32(bitmap.get(), drawn)) return nullptr;
  // The key is the lowest colour value the part does not use.
  std::vector<std::uint32_t> used;
  used.reserve(drawn.argb.size());
  for (std::uint32_t pixel : drawn.argb) used.push_back(pixel & 0x00FFFFFF);
  std::sort(used.begin(), used.end());
  std::uint32_t key = 1;
  for (std::uint32_t colour : used)
    if (colour == key) ++key;
  const COLORREF keyColour = RGB((key >> 16) & 0xFF, (key >> 8) & 0xFF, key & 0xFF);
  drawOn(keyColour);
  if (!ReadPixels32(bitmap.get(), drawn)) return nullptr;
  return IconFromColourKey(drawn, keyColour);
}

}  // namespace cadrelle
