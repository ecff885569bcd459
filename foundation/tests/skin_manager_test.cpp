// Skins: the built-in default skin, skins from folders and "skin.xml" paths, includes, the
// fitting of the button backgrounds, and the center's descriptors of them.
#include "foundation/skins/skin_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/icons/icon_images.h"
#include "foundation/skins/skin_pool.h"
#include "foundation/tests/test_support.h"
#include "support/tests/helpers/source_files.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

void CopyFile(const std::wstring& from, const std::wstring& to) {
  ASSERT_TRUE(::CopyFileW(from.c_str(), to.c_str(), FALSE)) << WideToAnsi(from);
}

void WriteText(const std::wstring& path, const std::string& text) {
  win::FileHandle out(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  ::WriteFile(out.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string Skin(const std::string& body) {
  return "<?xml version=\"1.0\"?><skin>" + body + "</skin>";
}

std::string Buttons(const std::string& buttons) {
  return "<caption_buttons><buttons>" + buttons + "</buttons></caption_buttons>";
}

// What the system says, asked directly (not through the code under test): whether a visual
// style is active, its file's name without the extension, and the Windows version.
bool VisualStyleActive(std::wstring* styleName = nullptr) {
  win::Module theme(::LoadLibraryW(L"uxtheme.dll"));
  if (!theme) return false;
  using IsThemeActiveFn = BOOL(WINAPI*)();
  using CurrentThemeNameFn = HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
  const auto active =
      reinterpret_cast<IsThemeActiveFn>(reinterpret_cast<void*>(::GetProcAddress(theme.get(), "IsThemeActive")));
  const auto name = reinterpret_cast<CurrentThemeNameFn>(
      reinterpret_cast<void*>(::GetProcAddress(theme.get(), "GetCurrentThemeName")));
  wchar_t file[MAX_PATH] = {};
  if (styleName && name && SUCCEEDED(name(file, MAX_PATH, nullptr, 0, nullptr, 0))) {
    std::wstring stem = file;
    stem = stem.substr(stem.find_last_of(L"\\/") + 1);
    *styleName = stem.substr(0, stem.find_last_of(L'.'));
  }
  return active && active();
}

DWORD WindowsVersion() {  // major * 100 + minor
  OSVERSIONINFOW version{sizeof(version)};
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto get = reinterpret_cast<RtlGetVersionFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  if (get) get(&version);
  return version.dwMajorVersion * 100 + version.dwMinorVersion;
}

// The inner size of a normal caption button, to which the skin fits its backgrounds: the
// caption-button metrics, under an active visual style enlarged on Windows 10 (width x 1.3 + 4,
// height x 1.35 + 4) or, with the "AeroLite" style of Windows 8 and 8.1, 1.6 heights wide; less
// 2 pixels of border each way. Small ones from the small caption's metrics.
SIZE ExpectedButtonInnerSize() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  SIZE size{metrics.iCaptionWidth, metrics.iCaptionHeight};
  std::wstring style;
  if (VisualStyleActive(&style)) {
    const DWORD version = WindowsVersion();
    if ((version == 602 || version == 603) && _wcsicmp(style.c_str(), L"AeroLite") == 0) {
      size.cx = static_cast<LONG>(std::lround(size.cy * 1.6));
    } else if (version >= 1000) {
      size = {static_cast<LONG>(std::lround(size.cx * 1.3)) + 4, static_cast<LONG>(std::lround(size.cy * 1.35)) + 4};
    }
  }
  return {size.cx - 4, size.cy - 4};
}
SIZE ExpectedSmallButtonInnerSize() { return {::GetSystemMetrics(SM_CXSMSIZE) - 4, ::GetSystemMetrics(SM_CYSMSIZE) - 4}; }

// A folder with a skin of the given description and two images of the default skin.
class SkinFolder {
 public:
  explicit SkinFolder(const std::string& description) {
    const std::wstring images = testing::SourcePath("resources/skins/DefaultSkin/");
    CopyFile(images + L"background_hot.bmp", folder_.path() + L"hot.bmp");
    CopyFile(images + L"mintoedge_small.bmp", folder_.path() + L"glyph.bmp");
    WriteText(folder_.path() + L"skin.xml", description);
  }
  std::wstring Path() const { return folder_.path(); }

 private:
  test::ScratchFolder folder_;
};

TEST(SkinManager, TheDefaultSkinWithoutAVisualStyle) {
  TSkinManager manager;
  manager.LoadSkin(L"");
  EXPECT_EQ(manager.ResolveSkinSource(L""), L"res:DefaultSkin");
  for (const char* name : {"MinToTray", "mintotray_small", "RuleSettings", "CloseToggleButton_Small"}) {
    const TSkinIcon* icon = manager.GetIcon(name);
    ASSERT_TRUE(icon && icon->Handle()) << name;
  }
  // Every background also exists small and tight, fitted to the caption buttons.
  const SIZE inner = ExpectedButtonInnerSize();
  const SIZE small = ExpectedSmallButtonInnerSize();
  const TSkinIcon* normal = manager.GetIcon("CaptionButtonBackground_Hot");
  const TSkinIcon* smallIcon = manager.GetIcon("CAPTIONBUTTONBACKGROUND_HOT_SMALL");
  const TSkinIcon* tight = manager.GetIcon("CaptionButtonBackground_Hot_TIGHT");
  ASSERT_TRUE(normal && smallIcon && tight);
  EXPECT_EQ(normal->width, inner.cx);
  EXPECT_EQ(normal->height, inner.cy);
  EXPECT_EQ(smallIcon->width, small.cx);
  EXPECT_EQ(tight->width, ::GetSystemMetrics(SM_CXSMSIZE) - 2);
  EXPECT_EQ(manager.GetIcon("NoSuchImage"), nullptr);
  EXPECT_EQ(manager.OptionFlags() & TSkinManager::kUseInvertedIcons, 0);

  for (const wchar_t* name : {L"", L"DefaultSkin", L"res:DefaultSkin"}) EXPECT_TRUE(manager.SkinExists(name));
  EXPECT_FALSE(manager.SkinExists(L"NoSuchSkin"));
  EXPECT_FALSE(IsSkinContainer(L"res:NoSuchSkin"));
}

TEST(SkinManager, ASkinXmlPathReadsItsOwnFolderOverTheDefaultSkin) {
  SkinFolder folder(Skin("<option>use_inverted_icons</option>" +
                         Buttons("<button name=\"MinToTray\">glyph.bmp</button>"
                                 "<button name=\"CaptionButtonBackground_Hot\" margins=\"0\">hot.bmp</button>"
                                 "<button margins=\"1\">hot.bmp</button>"
                                 "<button name=\"Missing\">missing.bmp</button>")));
  TSkinManager manager;
  manager.LoadSkin(folder.Path() + L"skin.xml");
  EXPECT_EQ(manager.OptionFlags(), TSkinManager::kUseInvertedIcons);
  const TSkinIcon* glyph = manager.GetIcon("MinToTray");
  ASSERT_TRUE(glyph && glyph->Handle());
  EXPECT_EQ(glyph->width, 7);  // the folder's image replaced the default one
  // margins "0": the full button size, 4 pixels more each way than the default 2.
  const SIZE inner = ExpectedButtonInnerSize();
  const TSkinIcon* hot = manager.GetIcon("CaptionButtonBackground_Hot");
  ASSERT_TRUE(hot);
  EXPECT_EQ(hot->width, inner.cx + 4);
  EXPECT_EQ(hot->height, inner.cy + 4);
  EXPECT_EQ(manager.GetIcon("CaptionButtonBackground_Hot_SMALL")->width, ExpectedSmallButtonInnerSize().cx + 4);
  // An image that cannot be read stays registered without a picture.
  const TSkinIcon* missing = manager.GetIcon("Missing");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->Handle(), nullptr);
  // The folder itself is a skin container too.
  EXPECT_TRUE(manager.SkinExists(folder.Path()));
}

TEST(SkinManager, IncludesLoadFirstAndASelfIncludingSkinStops) {
  SkinFolder base(Skin(Buttons("<button name=\"MinToEdge\">glyph.bmp</button>")));
  SkinFolder over(Skin("<include>" + WideToAnsi(base.Path()) + "skin.xml</include>" +
                       Buttons("<button name=\"MinToEdge\">hot.bmp</button>")));
  TSkinManager manager;
  manager.LoadSkin(over.Path() + L"skin.xml");
  ASSERT_TRUE(manager.GetIcon("MinToEdge"));
  EXPECT_EQ(manager.GetIcon("MinToEdge")->width, 8);  // the including skin's own button wins
  EXPECT_EQ(manager.CurrentSkinName(), over.Path() + L"skin.xml");

  test::ScratchFolder loop;
  const std::string self = WideToAnsi(loop.path()) + "skin.xml";
  WriteText(loop.path() + L"skin.xml", Skin("<include>" + self + "</include>"));
  TSkinManager looping;
  looping.LoadSkin(loop.path() + L"skin.xml");  // ends
  EXPECT_TRUE(looping.GetIcon("MinToTray"));    // the default skin stays
}

// The descriptor's pairs in order, read as the hook libraries read them.
TTwoArrayOfAnsiString Pairs(const std::string& text) {
  TTwoArrayOfAnsiString pairs;
  UnpackAnsiPairs(text, pairs);
  return pairs;
}

TEST(CenterSkins, DescriptorsNameTheImagesAndDesaturateOnlyFromWindows10) {
  for (bool windows10 : {true, false}) {
    SCOPED_TRACE(windows10 ? "Windows 10" : "Windows 8.1");
    TCenterSkinManager manager;
    manager.SetWindows10(windows10);
    manager.LoadSkin(L"");
    const auto pairs = Pairs(manager.GetSkinText());
    ASSERT_GT(pairs.size(), 10u);
    EXPECT_EQ(pairs[0].name == "skin_options", windows10);
    if (windows10) {
      EXPECT_EQ(pairs[0].value, "desaturated_icons");
    }
    bool found = false;
    for (const auto& [name, record] : pairs) {
      if (name != "MINTOTRAY") continue;
      found = true;
      std::size_t pos = 0;
      std::int32_t handle = 0, width = 0, height = 0, margin = 0, second = 0;
      ASSERT_TRUE(UnpackInteger(record, pos, handle) && UnpackInteger(record, pos, width) &&
                  UnpackInteger(record, pos, height) && UnpackInteger(record, pos, margin) &&
                  UnpackInteger(record, pos, second));
      EXPECT_EQ(width, 9);
      EXPECT_EQ(margin, 2);
      EXPECT_EQ(second, 0);
      // The icons are drawn here, in the process that owns them.
      Pixels32 pixels;
      ASSERT_TRUE(DrawIconPixels(HandleFromPacked<HICON>(static_cast<std::uint32_t>(handle)), RGB(0, 0, 128), pixels));
      const std::uint32_t ink = pixels.At(4, 0) & 0xFFFFFF;  // the arrow's shaft
      EXPECT_EQ(ink, windows10 ? 0xFFFFFFu : 0x000000u);
      EXPECT_EQ(pixels.At(0, 0) & 0xFFFFFF, 0x000080u);  // still transparent
    }
    EXPECT_TRUE(found);
  }
}

TEST(CenterSkins, ThePoolKeepsOneManagerPerNameAndWritesTheDefaultOneUnnamed) {
  SkinFolder folder(Skin("<option>use_inverted_icons</option>" + Buttons("<button name=\"MinToTray\">glyph.bmp</button>")));
  TSkinManagerPool pool;
  const std::wstring name = folder.Path() + L"skin.xml";
  TCenterSkinManager& named = pool.GetManager(name);
  EXPECT_EQ(&pool.GetManager(name), &named);
  EXPECT_EQ(pool.Count(), 2u);
  const auto entries = Pairs(pool.GetSkinsText());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "");
  EXPECT_EQ(entries[1].name, WideToAnsi(name));
  EXPECT_EQ(entries[1].value, named.GetSkinText());
  // Inverted icons come as the record's second handle.
  for (const auto& [image, record] : Pairs(named.GetSkinText())) {
    if (image != "MINTOTRAY") continue;
    std::size_t pos = 32;
    std::int32_t second = 0;
    ASSERT_TRUE(UnpackInteger(record, pos, second));
    EXPECT_NE(second, 0);
  }
  const std::string before = pool.GetSkinsText();
  pool.ReloadAll();
  EXPECT_NE(pool.GetSkinsText(), before);  // new icons, new handles
}

}  // namespace
}  // namespace cadrelle
