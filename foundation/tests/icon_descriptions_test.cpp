// Icon descriptions: which icon of a description is taken, and the icons themselves, checked
// on the pixels they draw.
#include "foundation/icons/icon_descriptions.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace cadrelle
