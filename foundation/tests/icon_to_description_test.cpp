// Descriptions written for icon handles: they read back to the same pixels, carry where the
// icon was picked from, and refuse what the reader would refuse.
#include "foundation/icons/icon_to_description.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "foundation/icons/icon_descriptions.h"
#include "foundation/icons/icon_images.h"
#include "foundation/icons/window_icon_description.h"
#include "foundation/tests/test_support.h"
#include "support/tests/helpers/child_process.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

// An icon of the pixels (0xAARRGGBB, alpha kept) with its own mask: clear where `clear` says.
win::Icon PixelIcon(int width, int height, std::uint32_t (*pixel)(int x, int y), bool (*clear)(int x, int y)) {
  Pixels32 colour;
  colour.width = width;
  colour.height = height;
  Pixels32 mask = colour;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      colour.argb.push_back(pixel(x, y));
      mask.argb.push_back(clear(x, y) ? 0x00FFFFFF : 0);
    }
  win::Bitmap colourBitmap(CreateDib32(colour));
  win::Bitmap maskBitmap(::CreateBitmap(width, height, 1, 1, nullptr));
  if (!colourBitmap || !maskBitmap) return win::Icon();
  BITMAPINFO header{};
  header.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
  ::SetDIBits(nullptr, maskBitmap.get(), 0, static_cast<UINT>(height), mask.argb.data(), &header, DIB_RGB_COLORS);
  ICONINFO info{TRUE, 0, 0, maskBitmap.get(), colourBitmap.get()};
  return win::Icon(::CreateIconIndirect(&info));
}

// The colour and mask pixels of an icon, as GDI gives them back.
struct IconPixels {
  Pixels32 colour;
  Pixels32 mask;
};
IconPixels PixelsOf(HICON icon) {
  IconPixels pixels;
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) return pixels;
  win::Bitmap colour(info.hbmColor), mask(info.hbmMask);
  ReadPixels32(colour.get(), pixels.colour);
  ReadPixels32(mask.get(), pixels.mask);
  return pixels;
}

std::string WithLineBreaks(const std::string& text) {
  std::string broken;
  for (std::size_t i = 0; i < text.size(); i += 64) broken += text.substr(i, 64) + "\r\n";
  return broken;
}

TEST(IconToDescription, InlineIconsReadBackToTheirColourAndMaskPixels) {
  struct Case {
    const char* name;
    win::Icon icon;
  } cases[] = {
      {"alpha", PixelIcon(
                    16, 16, [](int x, int y) { return (static_cast<std::uint32_t>(x * 16) << 24) | (y * 15u) << 8 | 0x40; },
                    [](int, int) { return false; })},
      {"masked", PixelIcon(
                     24, 20, [](int x, int) { return x < 12 ? 0xFFC00000u : 0xFF0000C0u; },
                     [](int x, int y) { return x == y; })},
      {"keyed", win::Icon()},
  };
  Pixels32 keyed;
  keyed.width = 32;
  keyed.height = 32;
  keyed.argb.assign(32 * 32, 0x00102030);
  keyed.argb[33] = 0x0000FF00;
  cases[2].icon.reset(IconFromColourKey(keyed, RGB(0, 255, 0)));
  for (const Case& c : cases) {
    ASSERT_TRUE(c.icon) << c.name;
    const std::string text = IconToDescription(c.icon.get(), "", "", -1);
    ASSERT_EQ(text.rfind("\\icon={\\type=inline\\value=424D", 0), 0u) << c.name;
    ASSERT_EQ(text.back(), '}');
    // Read through a description whose digits are broken into lines.
    const std::string hex = text.substr(std::string("\\icon={\\type=inline\\value=").size());
    const std::string broken = "\\icon={\\type=inline\\value={" + WithLineBreaks(hex.substr(0, hex.size() - 1)) + "}}";
    const HICON read = LoadNamedIcon(broken, "", true);
    ASSERT_NE(read, nullptr) << c.name;
    const IconPixels written = PixelsOf(c.icon.get());
    const IconPixels back = PixelsOf(read);
    EXPECT_EQ(back.colour.width, written.colour.width) << c.name;
    EXPECT_EQ(back.colour.argb, written.colour.argb) << c.name;
    EXPECT_EQ(back.mask.argb, written.mask.argb) << c.name;
  }
}

TEST(IconToDescription, NamesAndStorageOfAPickedIcon) {
  const win::Icon icon = PixelIcon(16, 16, [](int, int) { return 0xFF808000u; }, [](int, int) { return false; });
  ASSERT_TRUE(icon);
  const std::string hex = InlineIconHex(icon.get());
  ASSERT_FALSE(hex.empty());
  struct Case {
    std::string_view name;
    std::string_view file;
    int index;
    std::string expected;
  } cases[] = {
      {"", "", 0, "\\icon={\\type=inline\\value=" + hex + "}"},
      {"big", "C:\\WINDOWS\\system32\\osk.exe", 0,
       "\\icon={\\name=big\\type=inline\\value=" + hex + "}\\storage={\\name={C:\\WINDOWS\\system32\\osk.exe}\\index=0}"},
      {"", "C:\\a.dll", 7, "\\icon={\\type=inline\\value=" + hex + "}\\storage={\\name={C:\\a.dll}\\index=7}"},
      // Index -1 writes no storage, nor does a file whose braces do not balance.
      {"", "C:\\a.dll", -1, "\\icon={\\type=inline\\value=" + hex + "}"},
      {"", "C:\\{a.dll", 1, "\\icon={\\type=inline\\value=" + hex + "}"},
  };
  for (const Case& c : cases) EXPECT_EQ(IconToDescription(icon.get(), c.name, c.file, c.index), c.expected) << c.file;

  struct Storage {
    std::string description;
    bool found;
    std::string file;
    int index;
  } storages[] = {
      {cases[1].expected, true, "C:\\WINDOWS\\system32\\osk.exe", 0},
      {"\\storage={\\name={C:\\x.exe}}", true, "C:\\x.exe", 0},  // without index
      {"\\storage={\\name={C:\\x.exe}\\index=abc}", true, "C:\\x.exe", 0},
      {"\\storage={\\name={C:\\x.exe}\\index=3}\\storage={\\name={D:\\y.dll}\\index=-2}", true, "D:\\y.dll", -2},
      {"\\storage={\\index=4}", true, "", 4},
      {"\\icon={\\type=inline\\value=00}\\Storage={\\name=x}", false, "", 0},
  };
  for (const Storage& s : storages) {
    std::string file;
    int index = 0;
    EXPECT_EQ(GetIconStorage(s.description, file, index), s.found) << s.description.substr(0, 40);
    EXPECT_EQ(file, s.file);
    EXPECT_EQ(index, s.index);
  }
}

TEST(IconToDescription, IconsTheReaderWouldRefuseGiveNoDescription) {
  const auto solid = [](int, int) { return 0xFF112233u; };
  const auto opaque = [](int, int) { return false; };
  // Past 1024 pixels a side the reader refuses the image; a 1024-pixel square of 32 bits is
  // longer than the longest inline text.
  EXPECT_EQ(IconToDescription(PixelIcon(1025, 4, solid, opaque).get(), "", "", -1), "");
  EXPECT_EQ(IconToDescription(PixelIcon(1024, 1024, solid, opaque).get(), "", "", -1), "");
  const std::string tall = IconToDescription(PixelIcon(8, 1024, solid, opaque).get(), "", "", -1);
  EXPECT_FALSE(tall.empty());
  EXPECT_LE(tall.size(), kMaxInlineIconText + 64);
  EXPECT_EQ(IconToDescription(nullptr, "big", "C:\\x.exe", 0), "");
  EXPECT_EQ(InlineIconHex(reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x12340))), "");
}

std::wstring OwnProgram() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// Icon handles are kept per process under Wine, so the window lives in the test's process.
TEST(WindowIconDescription, TheCaptionIconAndTheLargeOneWithTheExecutable) {
  const win::Icon small = PixelIcon(16, 16, [](int, int) { return 0xFFC01010u; }, [](int, int) { return false; });
  const win::Icon large = PixelIcon(32, 32, [](int, int) { return 0xFF1010C0u; }, [](int, int) { return false; });
  win::Window window(::CreateWindowExW(0, L"STATIC", L"described", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                       nullptr, nullptr, nullptr));
  ASSERT_TRUE(window);
  ::SendMessageW(window.get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  ::SendMessageW(window.get(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large.get()));
  const std::string text = GetWindowIconDescription(window.get());
  // The executable's path as the system spells it: the drive letter's case varies.
  const auto sameText = [](const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) == 0; };
  const std::string storage = "\\storage={\\name={" + WideToAnsi(OwnProgram()) + "}\\index=0}";
  ASSERT_EQ(text.rfind("\\icon={\\type=inline\\value=424D", 0), 0u) << text.substr(0, 60);
  const std::size_t big = text.find("\\icon={\\name=big\\type=inline\\value=424D");
  ASSERT_NE(big, std::string::npos);
  EXPECT_PRED2(sameText, text.substr(big - storage.size(), storage.size()), storage);
  EXPECT_PRED2(sameText, text.substr(text.size() - storage.size()), storage);

  const auto colourOf = [&](std::string_view name) {
    Pixels32 drawn;
    const HICON icon = LoadNamedIcon(text, name, false);
    if (!icon || !DrawIconPixels(icon, RGB(255, 255, 255), drawn)) return 0u;
    return drawn.At(drawn.width / 2, drawn.height / 2) & 0xFFFFFF;
  };
  EXPECT_EQ(colourOf(""), 0xC01010u);
  EXPECT_EQ(colourOf("big"), 0x1010C0u);
  EXPECT_EQ(IconSize(LoadNamedIcon(text, "big", false)).cx, 32);

  // A window of a class without icons, framed as a modal dialog, has no default icon either.
  win::Window bare(::CreateWindowExW(WS_EX_DLGMODALFRAME, L"STATIC", L"bare", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                     nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(bare);
  EXPECT_EQ(GetWindowIconDescription(bare.get()), "");
  EXPECT_EQ(GetWindowIconDescription(nullptr), "");
}

// Another program's window: its executable is the storage of both icons (the pictures are
// the system's default icon here: the helper's class has none).
TEST(WindowIconDescription, AHelpersWindowNamesTheHelpersExecutable) {
  testing::ChildProcess helper;
  ASSERT_TRUE(helper.Start(testing::ProgramFolder() + L"window_targets.exe", L"list"));
  ASSERT_TRUE(helper.WaitFor("ready")) << helper.Transcript();
  const auto line = helper.WaitFor("window app ", 0);
  ASSERT_TRUE(line) << helper.Transcript();
  const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(line->substr(11))));
  const std::string text = GetWindowIconDescription(window);
  ASSERT_EQ(text.rfind("\\icon={\\type=inline\\value=424D", 0), 0u) << text.substr(0, 60);
  std::string file;
  int index = -1;
  ASSERT_TRUE(GetIconStorage(text, file, index));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(_stricmp(file.c_str(), WideToAnsi(testing::ProgramFolder() + L"window_targets.exe").c_str()), 0) << file;
  EXPECT_NE(LoadNamedIcon(text, "big", false), nullptr);
  EXPECT_NE(LoadNamedIcon(text, "", false), nullptr);
}

// A window whose thread does not answer is not asked for its icons: the caption drawing would
// wait for it without end.
TEST(WindowIconDescription, AWindowThatDoesNotAnswerGivesNone) {
  struct Blocked {
    test::Handle ready{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    test::Handle release{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    test::Handle asked{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HWND window = nullptr;
  } blocked;
  std::thread owner([&] {
    blocked.window = ::CreateWindowExW(0, L"STATIC", L"blocked", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                       nullptr, nullptr);
    ::SetEvent(blocked.ready.get());
    ::WaitForSingleObject(blocked.release.get(), INFINITE);  // no messages meanwhile
    ::DestroyWindow(blocked.window);
  });
  ::WaitForSingleObject(blocked.ready.get(), INFINITE);
  std::string text = "not asked";
  std::thread asker([&] {
    text = GetWindowIconDescription(blocked.window);
    ::SetEvent(blocked.asked.get());
  });
  // Bounded only so that a hang fails the test instead of the run: the owner is let go then.
  const bool answered = ::WaitForSingleObject(blocked.asked.get(), 30000) == WAIT_OBJECT_0;
  ::SetEvent(blocked.release.get());
  asker.join();
  owner.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace cadrelle
