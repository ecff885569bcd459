// Caption-button images where the published icon handles cannot be drawn (Wine refuses another
// process's icon handles): the process's pool puts the same images of the skin, loaded in this
// process, in their place (their pixels, the published sizes, one load per skin and process),
// keeps handles it can draw, and gives no image (the classic face) for images of the skin that
// do not read: truncated, corrupt, missing, or a skin description or archive that is cut off.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "extension/captionbuttons/icon_manager_pool.h"
#include "extension/captionbuttons/local_skin_images.h"
#include "foundation/icons/icon_images.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

constexpr std::uint32_t kGlyph = 0x2060C0;
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// A handle no process of the session has: this process cannot draw it.
constexpr std::uint32_t kForeign = 0x7FF00101;

void Put(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 32-bit BMP with alpha: a square of the colour in the middle, clear around it.
std::string GlyphBmp(int size, std::uint32_t colour) {
  std::string bytes = "BM";
  const std::uint32_t bits = static_cast<std::uint32_t>(size * size * 4);
  Put(bytes, 14 + 40 + bits, 4);
  Put(bytes, 0, 4);
  Put(bytes, 14 + 40, 4);
  Put(bytes, 40, 4);
  Put(bytes, static_cast<std::uint32_t>(size), 4);
  Put(bytes, static_cast<std::uint32_t>(size), 4);
  Put(bytes, 1, 2);
  Put(bytes, 32, 2);
  for (int i = 0; i < 6; ++i) Put(bytes, 0, 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool inside = x >= size / 4 && x < size - size / 4 && y >= size / 4 && y < size - size / 4;
      Put(bytes, inside ? 0xFF000000u | colour : 0u, 4);
    }
  return bytes;
}

// The same file with one header field (at that offset) overwritten.
std::string Patched(std::string bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

class SkinFolder {
 public:
  explicit SkinFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + name + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    testing::RemoveFolderTree(path_);
    ::CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~SkinFolder() { testing::RemoveFolderTree(path_); }
  void Write(const std::wstring& file, const std::string& bytes) const {
    std::ofstream(std::filesystem::path(path_ + file), std::ios::binary) << bytes;
  }
  void Folder(const std::wstring& name) const { ::CreateDirectoryW((path_ + name).c_str(), nullptr); }
  std::string Name() const { return WideToAnsi(path_); }

 private:
  std::wstring path_;
};

std::string Description(const std::vector<std::pair<std::string, std::string>>& buttons) {
  std::string xml = "<?xml version=\"1.0\"?><skin><caption_buttons><buttons>";
  for (const auto& [name, file] : buttons) xml += "<button name=\"" + name + "\">" + file + "</button>";
  return xml + "</buttons></caption_buttons></skin>";
}

// A skin text of one skin whose images all carry the given handle, 16x16.
std::string Published(const std::string& skin, const std::vector<std::pair<std::string, std::uint32_t>>& images) {
  std::string list;
  for (const auto& [name, handle] : images) {
    AppendPackedValue(list, name);
    AppendPackedValue(list, PackValues({handle, 16, 16, 2, 0u}));
  }
  std::string text;
  AppendPackedValue(text, skin);
  AppendPackedValue(text, list);
  return text;
}

std::uint32_t Middle(HICON icon) {
  Pixels32 pixels;
  if (!DrawIconPixels(icon, kMagenta, pixels) || pixels.width == 0) return 0xFFFFFFFF;
  return pixels.At(pixels.width / 2, pixels.height / 2) & 0xFFFFFF;
}

TEST(LocalSkinImages, UnusableHandlesTakeTheSkinsImagesAndBadImagesGiveNone) {
  SkinFolder folder(L"cadrelle-local-skin-");
  const std::string good = GlyphBmp(16, kGlyph);
  folder.Write(L"glyph.bmp", good);
  folder.Write(L"truncated.bmp", good.substr(0, good.size() / 2));
  folder.Write(L"header.bmp", good.substr(0, 30));
  folder.Write(L"wide.bmp", Patched(good, 18, 100000));             // width far past the bytes
  folder.Write(L"offset.bmp", Patched(good, 10, 0x7FFFFFF0));       // bits beyond the file
  folder.Write(L"depth.bmp", Patched(good, 28, 7));                 // no such bit count
  folder.Write(L"size.bmp", Patched(good, 2, 0xFFFFFFFF));          // claims more than there is
  folder.Write(L"noise.bmp", std::string(200, '\x5A'));
  folder.Write(L"skin.xml", Description({{"MinToTray", "glyph.bmp"},
                                         {"RuleSettings", "truncated.bmp"},
                                         {"MinToEdge", "header.bmp"},
                                         {"OpenToggleButton", "wide.bmp"},
                                         {"CloseToggleButton", "offset.bmp"},
                                         {"MinToTray_Small", "depth.bmp"},
                                         {"MinToEdge_Small", "size.bmp"},
                                         {"RuleSettings_Small", "noise.bmp"},
                                         {"Missing", "nowhere.bmp"}}));

  // An icon this process made: drawn as it is.
  Pixels32 own;
  own.width = own.height = 16;
  own.argb.assign(256, 0xFF30A050);
  win::Bitmap ownBitmap(CreateDib32(own));
  int w = 16, h = 16;
  win::Icon ownIcon(IconFromBitmapHandle(ownBitmap.get(), nullptr, w, -1, h));
  ASSERT_TRUE(IsIconUsable(ownIcon.get()));
  ASSERT_FALSE(IsIconUsable(HandleFromPacked<HICON>(kForeign)));

  const RefPtr<TIconManagerPool> pool = MakeRef<TIconManagerPool>(true);
  const std::vector<const char*> bad{"RULESETTINGS", "MINTOEDGE", "OPENTOGGLEBUTTON", "CLOSETOGGLEBUTTON",
                                     "MINTOTRAY_SMALL", "MINTOEDGE_SMALL", "RULESETTINGS_SMALL", "MISSING",
                                     "NOTINTHESKIN"};
  std::vector<std::pair<std::string, std::uint32_t>> images{{"MINTOTRAY", kForeign},
                                                             {"OWN", PackedHandle(ownIcon.get())}};
  for (const char* name : bad) images.emplace_back(name, kForeign);
  pool->SetIconManagerParamsString(Published(folder.Name(), images), 96);
  const RefPtr<TIconManager> set = pool->GetIconManager(folder.Name());
  ASSERT_TRUE(set);

  const TManagedIcon* glyph = set->GetIcon("MINTOTRAY");
  ASSERT_TRUE(IsValid(glyph));
  EXPECT_TRUE(IsIconUsable(glyph->Handles[iiMain]));
  EXPECT_EQ(Middle(glyph->Handles[iiMain]), kGlyph);
  EXPECT_EQ(glyph->Width, 16);
  EXPECT_EQ(glyph->Handles[iiInverted], nullptr);
  EXPECT_EQ(set->GetIcon("OWN")->Handles[iiMain], ownIcon.get());
  for (const char* name : bad) EXPECT_FALSE(IsValid(set->GetIcon(name))) << name;

  // Another publication of the skin with other handles: the images loaded before serve again.
  images[0].second = kForeign + 4;
  pool->SetIconManagerParamsString(Published(folder.Name(), images), 96);
  EXPECT_EQ(pool->GetIconManager(folder.Name())->GetIcon("MINTOTRAY")->Handles[iiMain], glyph->Handles[iiMain]);

  // A pool of made-up handles only (a test's) keeps them.
  const RefPtr<TIconManagerPool> plain = MakeRef<TIconManagerPool>();
  plain->SetIconManagerParamsString(Published(folder.Name(), images), 96);
  EXPECT_EQ(plain->GetIconManager(folder.Name())->GetIcon("MINTOTRAY")->Handles[iiMain],
            HandleFromPacked<HICON>(kForeign + 4));
}

TEST(LocalSkinImages, ASkinThatDoesNotReadGivesNoImages) {
  SkinFolder folder(L"cadrelle-broken-skins-");
  const std::string description = Description({{"MinToTray", "glyph.bmp"}});
  folder.Write(L"glyph.bmp", GlyphBmp(16, kGlyph));
  struct Case {
    const wchar_t* file;
    std::string bytes;
  };
  // A cut description; a zip archive cut inside its first entry; a file of noise named as a zip.
  const std::vector<Case> cases{{L"cut\\skin.xml", description.substr(0, description.size() / 2)},
                                {L"cut.zip", std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10)},
                                {L"noise.zip", std::string(300, '\x13')}};
  folder.Folder(L"cut");
  for (const Case& c : cases) {
    folder.Write(c.file, c.bytes);
    std::wstring file = c.file;
    const std::string skin = folder.Name() + WideToAnsi(file.substr(0, file.find(L'\\')));
    const RefPtr<TIconManagerPool> pool = MakeRef<TIconManagerPool>(true);
    pool->SetIconManagerParamsString(Published(skin, {{"MINTOTRAY", kForeign}}), 96);
    const RefPtr<TIconManager> set = pool->GetIconManager(skin);
    ASSERT_TRUE(set) << skin;
    EXPECT_FALSE(IsValid(set->GetIcon("MINTOTRAY"))) << skin;
  }
}

}  // namespace
}  // namespace cadrelle::hook
