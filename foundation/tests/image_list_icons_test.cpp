// Icons into image lists at the list's size, icons of visual-style parts, and the preview of
// a caption button: each checked on the pixels drawn.
#include "foundation/icons/image_list_icons.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/icons/icon_descriptions.h"
#include "foundation/icons/icon_images.h"
#include "foundation/icons/icon_to_description.h"
#include "foundation/icons/skin_icon_preview.h"
#include "foundation/icons/theme_part_icon.h"
#include "support/graphics/image_list.h"
#include "support/os/theme_bindings.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

// A square icon, left half one colour and right half another, fully opaque.
win::Icon HalvesIcon(int size, std::uint32_t left, std::uint32_t right) {
  Pixels32 pixels;
  pixels.width = pixels.height = size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) pixels.argb.push_back(x < size / 2 ? left : right);
  return win::Icon(IconFromColourKey(pixels, RGB(1, 2, 3)));
}

// What image `index` of the list draws over white.
Pixels32 ImageOf(HIMAGELIST list, int index) {
  Pixels32 drawn;
  win::Icon icon(::ImageList_GetIcon(list, index, ILD_NORMAL));
  DrawIconPixels(icon.get(), RGB(255, 255, 255), drawn);
  return drawn;
}

int Count(const Pixels32& pixels, std::uint32_t rgb) {
  int n = 0;
  for (std::uint32_t p : pixels.argb) n += (p & 0xFFFFFF) == rgb;
  return n;
}

TEST(ImageListIcons, IconsArriveAtTheListsSizeAndRefusalsLeaveItAsItWas) {
  struct ImageList {
    HIMAGELIST handle;
    ~ImageList() { ::ImageList_Destroy(handle); }
  } list{CreateScreenImageList(16, 16, 4, false, true)};
  ASSERT_NE(list.handle, nullptr);
  const win::Icon big = HalvesIcon(32, 0xFF0000, 0x0000FF);
  ASSERT_EQ(AddIconToImageList(list.handle, big.get()), 0);
  Pixels32 image = ImageOf(list.handle, 0);
  ASSERT_EQ(image.width, 16);
  EXPECT_EQ(Count(image, 0xFF0000), 128);  // the left half, scaled down
  EXPECT_EQ(Count(image, 0x0000FF), 128);

  const HICON bogus = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x7FFF0));
  EXPECT_EQ(AddIconToImageList(list.handle, nullptr), -1);
  EXPECT_EQ(AddIconToImageList(list.handle, bogus), -1);
  EXPECT_EQ(AddIconToImageList(nullptr, big.get()), -1);
  EXPECT_EQ(AddNamedIconToImageList(list.handle, "\\icon={\\type=icoresource\\value=NoSuchIcon}", "", true), -1);
  const win::Icon green = HalvesIcon(16, 0x00FF00, 0x00FF00);
  for (int index : {1, 5, -1}) EXPECT_FALSE(ReplaceIconInImageList(list.handle, index, green.get())) << index;
  EXPECT_FALSE(ReplaceIconInImageList(list.handle, 0, nullptr));
  EXPECT_EQ(::ImageList_GetImageCount(list.handle), 1);
  EXPECT_EQ(Count(ImageOf(list.handle, 0), 0xFF0000), 128);

  EXPECT_TRUE(ReplaceIconInImageList(list.handle, 0, green.get()));
  EXPECT_EQ(Count(ImageOf(list.handle, 0), 0x00FF00), 256);
  const std::string description = IconToDescription(big.get(), "big", "", -1);
  EXPECT_EQ(AddNamedIconToImageList(list.handle, description, "big", false), 1);
  EXPECT_EQ(Count(ImageOf(list.handle, 1), 0x0000FF), 128);
}

TEST(ImageListIcons, TheListComponentTakesTheSameWay) {
  ComponentPtr<TCustomImageList> list = TCustomImageList::CreateSize(16, 16);
  int changes = 0;
  list->SetOnChange([&](TCustomImageList&) { ++changes; });
  const win::Icon big = HalvesIcon(32, 0xFF0000, 0x0000FF);
  EXPECT_EQ(AddIconToImageList(*list, big.get()), 0);
  EXPECT_EQ(AddIconToImageList(*list, nullptr), -1);
  EXPECT_FALSE(ReplaceIconInImageList(*list, 1, big.get()));
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Count(ImageOf(list->Handle(), 0), 0x0000FF), 128);
  const win::Icon green = HalvesIcon(32, 0x00FF00, 0x00FF00);
  EXPECT_TRUE(ReplaceIconInImageList(*list, 0, green.get()));
  EXPECT_EQ(Count(ImageOf(list->Handle(), 0), 0x00FF00), 256);
  // The caller's icon stays the caller's.
  EXPECT_EQ(IconSize(big.get()).cx, 32);
}

TEST(SkinIconPreview, TheButtonIconCentredOnTheBackgroundOrAFrame) {
  const win::Icon button = HalvesIcon(6, 0x0000FF, 0x0000FF);
  const win::Icon background = HalvesIcon(4, 0xFF0000, 0xFF0000);
  struct Case {
    int width, height;
    HICON background;
    int left, top;
  } cases[] = {{24, 20, background.get(), 9, 7}, {25, 21, background.get(), 9, 7}, {22, 22, nullptr, 8, 8}};
  for (const Case& c : cases) {
    Pixels32 blank;
    blank.width = c.width;
    blank.height = c.height;
    blank.argb.assign(static_cast<std::size_t>(c.width) * c.height, 0);
    win::Bitmap bitmap(CreateDib32(blank));
    ASSERT_TRUE(PaintSkinIconPreview(button.get(), c.background, bitmap.get(), RGB(0, 255, 0)));
    Pixels32 drawn;
    ASSERT_TRUE(ReadPixels32(bitmap.get(), drawn));
    int misplaced = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool inIcon = x >= c.left && x < c.left + 6 && y >= c.top && y < c.top + 6;
        const std::uint32_t p = drawn.At(x, y) & 0xFFFFFF;
        if (inIcon != (p == 0x0000FF)) ++misplaced;
        if (!inIcon && c.background && p != 0xFF0000) ++misplaced;
      }
    EXPECT_EQ(misplaced, 0) << c.width << "x" << c.height;
    if (!c.background) {
      // A push-button frame in the system's colours, no backdrop left showing.
      EXPECT_EQ(Count(drawn, 0x00FF00), 0);
      const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
      EXPECT_EQ(drawn.At(c.width / 2, 3) & 0xFFFFFF,
                static_cast<std::uint32_t>(GetRValue(face)) << 16 | GetGValue(face) << 8 | GetBValue(face));
    }
  }
  EXPECT_FALSE(PaintSkinIconPreview(button.get(), nullptr, nullptr, 0));
}

// A visual style injected behind the bindings: the class "FAKEPARTS" opens, its parts are
// 8 x 8 and drawn in red.
struct FakeStyle {
  static inline int opened = 0;
  static inline int closed = 0;
  static inline int draws = 0;
  static HTHEME WINAPI Open(HWND, LPCWSTR name) {
    if (_wcsicmp(name, L"FAKEPARTS") != 0) return nullptr;
    ++opened;
    return reinterpret_cast<HTHEME>(static_cast<std::uintptr_t>(0x5150));
  }
  static HTHEME WINAPI OpenForDpi(HWND window, LPCWSTR name, UINT) { return Open(window, name); }
  static HTHEME WINAPI OpenNothing(HWND, LPCWSTR) { return nullptr; }
  static HTHEME WINAPI OpenNothingForDpi(HWND, LPCWSTR, UINT) { return nullptr; }
  static HRESULT WINAPI Close(HTHEME) {
    ++closed;
    return S_OK;
  }
  static HRESULT WINAPI PartSize(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE* size) {
    *size = {8, 8};
    return S_OK;
  }
  static HRESULT WINAPI Draw(HTHEME, HDC dc, int, int, const RECT* area, const RECT*) {
    ++draws;
    win::Brush red(::CreateSolidBrush(RGB(255, 0, 0)));
    ::FillRect(dc, area, red.get());
    return S_OK;
  }
};

template <class F>
FARPROC AsProc(F f) {
  return reinterpret_cast<FARPROC>(f);
}

TEST(ThemePartIcons, AStyleGivesCachedIconsOfTheAskedSizeAndNoStyleNone) {
  if (!ThemesAvailable()) BindThemeFunctions();
  ASSERT_TRUE(ThemesAvailable());
  const std::string description =
      "\\type=theme\\value={\\classname=NOSUCHCLASS\\partid=1\\state=1}\\value={\\classname=FAKEPARTS\\partid=3\\state=2}";
  {
    // Without a visual style no class opens: no value gives an icon.
    const ScopedThemeFunction open("OpenThemeData", AsProc(&FakeStyle::OpenNothing)),
        openForDpi("OpenThemeDataForDpi", AsProc(&FakeStyle::OpenNothingForDpi));
    EXPECT_EQ(LoadIconFromDescription(description), nullptr);
    EXPECT_EQ(DrawThemePartIcon(L"WINDOW", 1, 1, 96, 16), nullptr);
  }
  // Wine's own style, where one is active, draws the caption part at the size asked.
  if (ThemeApi().IsThemeActive && ThemeApi().IsThemeActive()) {
    const win::Icon caption(DrawThemePartIcon(L"WINDOW", 1, 1, 96, 20));
    EXPECT_EQ(IconSize(caption.get()).cx, 20);
  }

  const ScopedThemeFunction open("OpenThemeData", AsProc(&FakeStyle::Open)),
      openForDpi("OpenThemeDataForDpi", AsProc(&FakeStyle::OpenForDpi)), close("CloseThemeData", AsProc(&FakeStyle::Close)),
      size("GetThemePartSize", AsProc(&FakeStyle::PartSize)), draw("DrawThemeBackground", AsProc(&FakeStyle::Draw));
  const HICON icon = LoadIconFromDescription(description);  // the first class does not open
  ASSERT_NE(icon, nullptr);
  const int side = ::GetSystemMetrics(SM_CXSMICON);
  Pixels32 drawn;
  ASSERT_TRUE(DrawIconPixels(icon, RGB(255, 255, 255), drawn));
  ASSERT_EQ(drawn.width, side);
  // The 8-pixel part in the middle, clear around it.
  const int from = (side - 8) / 2;
  int misplaced = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const bool part = x >= from && x < from + 8 && y >= from && y < from + 8;
      misplaced += (drawn.At(x, y) & 0xFFFFFF) != (part ? 0xFF0000u : 0xFFFFFFu);
    }
  EXPECT_EQ(misplaced, 0);
  EXPECT_EQ(FakeStyle::opened, FakeStyle::closed);
  // Asked again (every paint asks), the same icon, not a new one.
  const int draws = FakeStyle::draws;
  EXPECT_EQ(LoadIconFromDescription(description), icon);
  EXPECT_EQ(FakeStyle::draws, draws);

  const std::string refused[] = {
      "\\type=theme\\value={\\classname=FAKEPARTS\\partid=x\\state=2}",
      "\\type=theme\\value={\\classname=FAKEPARTS\\state=2}",
      "\\type=theme\\value={\\partid=1\\state=2}",
  };
  for (const std::string& text : refused) EXPECT_EQ(LoadIconFromDescription(text), nullptr) << text;
  EXPECT_EQ(FakeStyle::opened, FakeStyle::closed);
}

}  // namespace
}  // namespace cadrelle
