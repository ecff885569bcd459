// Icon descriptions: which icon of a description is taken, and the icons themselves, checked
// on the pixels they draw.
#include "foundation/icons/icon_descriptions.h"
#include "foundation/icons/icon_images.h"
#include "foundation/icons/window_caption_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/tests/test_support.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

TEST(IconDescriptions, TheNamedIconOrItsFallback) {
  constexpr std::string_view kDescription =
      "\\icon={\\name=Disabled\\type=icoresource\\value=D}"
      "\\icon={\\type=icoresource\\value=Plain}"
      "\\icon={\\name=big\\type=icoresource\\value=Big}";
  struct Case {
    std::string_view description;
    std::string_view name;
    bool fallBack;
    std::optional<std::string> chosen;
  } cases[] = {
      {kDescription, "big", true, "\\name=big\\type=icoresource\\value=Big"},
      {kDescription, "BIG", false, "\\name=big\\type=icoresource\\value=Big"},
      {kDescription, "", false, "\\type=icoresource\\value=Plain"},
      {kDescription, "Small", true, "\\type=icoresource\\value=Plain"},
      {kDescription, "Small", false, std::nullopt},
      // "default" counts as unnamed when falling back; else the first icon.
      {"\\icon={\\name=a\\value=1}\\icon={\\name=Default\\value=2}", "x", true, "\\name=Default\\value=2"},
      {"\\icon={\\name=a\\value=1}\\icon={\\name=b\\value=2}", "x", true, "\\name=a\\value=1"},
      // Only items named exactly "icon" are icons.
      {"\\Icon={\\value=1}\\storage={\\name={C:\\x.exe}\\index=0}", "", true, std::nullopt},
      {"", "", true, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SelectNamedIcon(c.description, c.name, c.fallBack), c.chosen)
        << c.description << " / " << c.name;
}

std::string Le32(std::uint32_t v) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  return bytes;
}
std::string Le16(std::uint16_t v) { return Le32(v).substr(0, 2); }

// A whole BMP file of a 16 x 16 bitmap: 32-bit pixels of one colour (0xAARRGGBB), or a 1-bit
// mask of zeros.
std::string BmpFile(int bitCount, std::uint32_t argb) {
  const std::size_t stride = bitCount == 32 ? 64 : 4;
  const std::string table = bitCount == 1 ? Le32(0) + Le32(0x00FFFFFF) : std::string();
  std::string pixels;
  for (int i = 0; i < 16 * 16 && bitCount == 32; ++i) pixels += Le32(argb);
  if (bitCount == 1) pixels.assign(stride * 16, '\0');
  const std::size_t offset = 14 + 40 + table.size();
  std::string file = "BM" + Le32(static_cast<std::uint32_t>(offset + pixels.size())) + Le32(0) +
                     Le32(static_cast<std::uint32_t>(offset));
  file += Le32(40) + Le32(16) + Le32(16) + Le16(1) + Le16(static_cast<std::uint16_t>(bitCount)) +
          Le32(BI_RGB) + Le32(static_cast<std::uint32_t>(pixels.size())) + Le32(0) + Le32(0) +
          Le32(bitCount == 1 ? 2 : 0) + Le32(0);
  return file + table + pixels;
}

// The colour the icon draws at the centre of a white 16 x 16 bitmap.
COLORREF CentrePixel(HICON icon) {
  win::WindowDc screen(nullptr);
  win::MemoryDc dc(::CreateCompatibleDC(screen.get()));
  win::Bitmap bitmap(::CreateCompatibleBitmap(screen.get(), 16, 16));
  win::SelectObjectScope select(dc.get(), bitmap.get());
  RECT all{0, 0, 16, 16};
  ::FillRect(dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::DrawIconEx(dc.get(), 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
  return ::GetPixel(dc.get(), 8, 8);
}

TEST(IconDescriptions, InlineIconsDrawTheirPixelsAndAreKept) {
  const std::string red = AnsiBytesToHex(BmpFile(32, 0xFFFF0000) + BmpFile(1, 0));
  // Characters that are no hex digits are skipped.
  const std::string description = "\\icon={\\type=inline\\value=" + red.substr(0, 20) + " \r\n" +
                                  red.substr(20) + "}";
  const HICON icon = LoadNamedIcon(description, "", true);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(CentrePixel(icon), RGB(255, 0, 0));
  EXPECT_EQ(LoadNamedIcon(description, "big", true), icon);  // the cache's own

  // A value that gives none is passed over for the next one.
  const std::string blue = AnsiBytesToHex(BmpFile(32, 0xFF0000FF) + BmpFile(1, 0));
  const HICON second = LoadIconFromDescription("\\type=inline\\value=00\\value=" + blue);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(CentrePixel(second), RGB(0, 0, 255));
}

TEST(IconDescriptions, IconFilesLoadFromDisk) {
  // An icon file with one 16 x 16 image: the directory, then the bitmap without its file
  // header, twice as high for the colour rows and the mask rows.
  const std::string colour = BmpFile(32, 0xFF00FF00).substr(14, 40 + 16 * 16 * 4);
  std::string image = colour + std::string(4 * 16, '\0');
  image.replace(8, 4, Le32(32));
  const std::string file = Le16(0) + Le16(1) + Le16(1) + std::string(1, 16) + std::string(1, 16) +
                           std::string(2, '\0') + Le16(1) + Le16(32) +
                           Le32(static_cast<std::uint32_t>(image.size())) + Le32(22) + image;
  test::ScratchFolder folder;
  const std::wstring path = folder.path() + L"green.ico";
  win::FileHandle out(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(out.get(), file.data(), static_cast<DWORD>(file.size()), &written, nullptr));
  out.reset();
  const HICON icon = LoadNamedIcon("\\icon={\\type=icofile\\value={" + WideToAnsi(path) + "}}", "", true);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(CentrePixel(icon), RGB(0, 255, 0));
}

TEST(IconDescriptions, DescriptionsThatGiveNoIcon) {
  const std::string colour = BmpFile(32, 0xFF00FF00);
  const std::string mask = BmpFile(1, 0);
  std::string lyingSize = colour + mask;
  lyingSize.replace(2, 4, Le32(0x7FFFFFF0));  // the colour file claims more than there is
  std::string hugeWidth = colour + mask;
  hugeWidth.replace(18, 4, Le32(0x10000));
  const std::string cases[] = {
      "\\type=inline\\value=" + AnsiBytesToHex(colour),  // no mask
      "\\type=inline\\value=" + AnsiBytesToHex((colour + mask).substr(0, colour.size() + 60)),
      "\\type=inline\\value=" + AnsiBytesToHex(lyingSize),
      "\\type=inline\\value=" + AnsiBytesToHex(hugeWidth),
      "\\type=icoresource\\value=NoSuchIcon",
      "\\type=icofile\\value=C:\\no\\such.ico",
      "\\type=dllresource\\value=no_such_library.dll,#1",
      "\\type=skin\\value=CAPTIONBUTTON",
      "\\value=" + AnsiBytesToHex(colour + mask),  // no type
  };
  for (const std::string& description : cases)
    EXPECT_EQ(LoadIconFromDescription(description), nullptr) << description.substr(0, 60);
}

TEST(IconDescriptions, ConversionsAreCachedApartAndDisabledIsNeverAFallBack) {
  const std::string hex = AnsiBytesToHex(BmpFile(32, 0xFF204080) + BmpFile(1, 0));
  const std::string plain = "\\icon={\\type=inline\\value=" + hex + "}";
  const std::string inverted = "\\icon={\\name=Disabled\\type=inline\\value=" + hex + "\\conversion=invert}";
  const std::string grey = "\\icon={\\name=Grey\\type=inline\\value=" + hex + "\\conversion=Grayscale}";
  const std::string description = plain + inverted + grey;
  const HICON original = LoadNamedIcon(description, "", true);
  const HICON disabled = LoadNamedIcon(description, "Disabled", false);
  const HICON greyed = LoadNamedIcon(description, "grey", false);
  ASSERT_TRUE(original && disabled && greyed);
  EXPECT_NE(original, disabled);
  EXPECT_NE(disabled, greyed);
  EXPECT_EQ(LoadNamedIcon(description, "Disabled", false), disabled);  // cached under its conversion
  EXPECT_EQ(CentrePixel(original), RGB(0x20, 0x40, 0x80));
  EXPECT_EQ(CentrePixel(disabled), RGB(0xDF, 0xBF, 0x7F));
  // 0.2126 * 32 + 0.7152 * 64 + 0.0722 * 128 = 61.8
  EXPECT_EQ(CentrePixel(greyed), RGB(62, 62, 62));
  // Only an explicit "Disabled" icon counts for the disabled look.
  EXPECT_EQ(LoadNamedIcon(plain + grey, "Disabled", false), nullptr);
  // An unknown conversion converts nothing but is an entry of its own.
  const HICON unknown = LoadIconFromDescription("\\type=inline\\value=" + hex + "\\conversion=sepia");
  ASSERT_NE(unknown, nullptr);
  EXPECT_NE(unknown, original);
  EXPECT_EQ(CentrePixel(unknown), RGB(0x20, 0x40, 0x80));
}

TEST(IconDescriptions, BitmapsTakeTheirBottomLeftPixelAsTransparent) {
  // 24-bit, 4 x 2 cells side by side: left cell blue with a magenta bottom-left corner, right
  // cell green.
  test::ScratchFolder folder;
  std::string pixels;
  for (int row = 0; row < 2; ++row)  // bottom row first
    for (int x = 0; x < 8; ++x) {
      const bool corner = row == 0 && x == 0;
      const std::uint32_t rgb = corner ? 0xFF00FF : x < 4 ? 0x0000FF : 0x00FF00;
      pixels += static_cast<char>(rgb & 0xFF);
      pixels += static_cast<char>((rgb >> 8) & 0xFF);
      pixels += static_cast<char>((rgb >> 16) & 0xFF);
    }
  const std::string file = "BM" + Le32(static_cast<std::uint32_t>(54 + pixels.size())) + Le32(0) + Le32(54) +
                           Le32(40) + Le32(8) + Le32(2) + Le16(1) + Le16(24) + Le32(BI_RGB) +
                           Le32(static_cast<std::uint32_t>(pixels.size())) + Le32(0) + Le32(0) + Le32(0) + Le32(0) +
                           pixels;
  const std::wstring path = folder.path() + L"cells.bmp";
  win::FileHandle out(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(out.get(), file.data(), static_cast<DWORD>(file.size()), &written, nullptr));
  out.reset();
  const HICON whole = LoadIconFromDescription("\\type=bmpfile\\value={" + WideToAnsi(path) + "}");
  ASSERT_NE(whole, nullptr);
  Pixels32 drawn;
  ASSERT_TRUE(DrawIconPixels(whole, RGB(255, 255, 255), drawn));
  ASSERT_EQ(drawn.width, 8);
  EXPECT_EQ(drawn.At(0, 1) & 0xFFFFFF, 0xFFFFFFu);  // the corner shows the background
  EXPECT_EQ(drawn.At(1, 1) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(drawn.At(6, 0) & 0xFFFFFF, 0x00FF00u);
}

// Every icon resource the configuration program's documents name loads by that name; the
// disabled looks are grey (as are the gear and the grayed check box by design), the others
// coloured.
TEST(IconDescriptions, TheDocumentsIconResourcesLoad) {
  const struct {
    const char* name;
    bool grey;
  } resources[] = {
      {"MainIcon", false},        {"EmptyIcon", true},          {"HelpHelp", false},
      {"ActionsStart", false},    {"ActionsStart_Disabled", true}, {"ActionsStop", false},
      {"ActionsUnload", false},   {"ActionsOptions", true},    {"RulesWindow", false},
      {"RulesAllWindows", false}, {"RulesSpecific", false},     {"RulesExcluded", false},
      {"ExclusionAdd", false},    {"ExclusionAdd_Disabled", true}, {"StateChecked", false},
      {"StateGrayed", true},
  };
  for (const auto& r : resources) {
    const HICON icon = LoadNamedIcon("\\icon={\\type=icoresource\\value=" + std::string(r.name) + "}", "", true);
    ASSERT_NE(icon, nullptr) << r.name;
    Pixels32 drawn, onGrey;
    ASSERT_TRUE(DrawIconPixels(icon, RGB(255, 0, 255), drawn)) << r.name;
    // Over grey the smoothed edges of a grey icon stay grey.
    ASSERT_TRUE(DrawIconPixels(icon, RGB(128, 128, 128), onGrey)) << r.name;
    int shown = 0, coloured = 0;
    for (std::uint32_t p : drawn.argb) shown += (p & 0xFFFFFF) != 0xFF00FF;
    for (std::uint32_t p : onGrey.argb) {
      const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
      coloured += std::max({red, green, blue}) - std::min({red, green, blue}) > 24;
    }
    EXPECT_GT(shown, drawn.width * drawn.height / 10) << r.name;
    if (r.grey) EXPECT_EQ(coloured, 0) << r.name;
    else EXPECT_GT(coloured, 0) << r.name;
  }
}

TEST(IconImages, KeyedAndConvertedIconsKeepTheirShape) {
  Pixels32 pixels;
  pixels.width = 4;
  pixels.height = 4;
  pixels.argb.assign(16, 0x00FF0000);
  pixels.argb[5] = pixels.argb[6] = 0x0000FF00;  // the transparent key
  win::Icon icon(IconFromColourKey(pixels, RGB(0, 255, 0)));
  ASSERT_TRUE(icon);
  win::Icon inverted(InvertIconColors(icon.get()));
  ASSERT_TRUE(inverted);
  Pixels32 drawn;
  ASSERT_TRUE(DrawIconPixels(inverted.get(), RGB(1, 2, 3), drawn));
  EXPECT_EQ(drawn.At(0, 0) & 0xFFFFFF, 0x00FFFFu);  // red inverted
  EXPECT_EQ(drawn.At(1, 1) & 0xFFFFFF, 0x010203u);  // still transparent
  EXPECT_EQ(InvertIconColors(nullptr), nullptr);
}

// The icon a window's caption shows: its own small icon, cut out of the caption drawing.
TEST(WindowCaptionIcon, TheWindowsOwnIconOrNone) {
  Pixels32 pixels;
  pixels.width = 16;
  pixels.height = 16;
  pixels.argb.assign(256, 0x00C01010);
  win::Icon own(IconFromColourKey(pixels, RGB(0, 0, 0)));
  ASSERT_TRUE(own);
  win::Window window(::CreateWindowExW(0, L"STATIC", L"caption icon", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                       nullptr, nullptr, nullptr));
  ASSERT_TRUE(window);
  ::SendMessageW(window.get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(own.get()));
  win::Icon caption(GetWindowCaptionIcon(window.get(), 0, 0));
  ASSERT_TRUE(caption);
  Pixels32 drawn;
  ASSERT_TRUE(DrawIconPixels(caption.get(), RGB(255, 255, 255), drawn));
  int red = 0;
  for (std::uint32_t p : drawn.argb) red += (p & 0xFFFFFF) == 0xC01010;
  EXPECT_GT(red, 64);
  EXPECT_EQ(GetWindowCaptionIcon(nullptr, 0, 0), nullptr);
}

}  // namespace
}  // namespace cadrelle
