// The caption-button icon sets of a hooked process: publication into the pool, subscribers,
// background lookups with their fallbacks, the tinted drawing on its pixels, and mutated skin
// texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "extension/captionbuttons/draw_icon_tinted.h"
#include "extension/captionbuttons/icon_manager.h"
#include "extension/captionbuttons/icon_manager_pool.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

// Fake handles: the sets only carry them.
HICON Fake(std::uint32_t value) { return HandleFromPacked<HICON>(value); }

std::string Record(std::uint32_t mainIcon, int width, int height, int margins, std::uint32_t inverted = 0) {
  return PackValues({mainIcon, width, height, margins, inverted});
}

std::string IconList(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string list;
  for (const auto& [name, record] : entries) {
    AppendPackedValue(list, name);
    AppendPackedValue(list, record);
  }
  return list;
}

std::string Skins(const std::vector<std::pair<std::string, std::string>>& skins) { return IconList(skins); }

class RecordingSubscriber : public RefCounted<ISkinChangeSubscriber> {
 public:
  explicit RecordingSubscriber(std::vector<std::string>& log, std::string tag = {}) : log_(log), tag_(std::move(tag)) {}
  void OnSkinChanged(const std::string& skinName) override { log_.push_back(tag_ + "changed " + skinName); }
  void OnDestroy() override { log_.push_back(tag_ + "destroy"); }

 private:
  std::vector<std::string>& log_;
  std::string tag_;
};

TEST(IconManagerPool, PublicationsRenewChangedSetsDropUnnamedOnesAndTellSubscribers) {
  // The logs outlive the pools: a pool's end is told to its subscribers.
  std::vector<std::string> log, late, ends;
  const RefPtr<TIconManagerPool> pool = MakeRef<TIconManagerPool>();
  pool->Subscribe(MakeRef<RecordingSubscriber>(log));
  const std::string first = IconList({{"MINIMIZE", Record(0x101, 16, 14, 0)}});
  const std::string second = IconList({{"CLOSE", Record(0x202, 20, 18, 1, 0x203)}});
  pool->SetIconManagerParamsString(Skins({{"Blue", first}, {"Plain", second}}), 96);
  EXPECT_EQ(log, (std::vector<std::string>{"changed Blue", "changed Plain"}));

  const RefPtr<TIconManager> plain = pool->GetIconManager("plain");
  ASSERT_TRUE(plain);
  const TManagedIcon* close = plain->GetIcon("close");
  ASSERT_TRUE(IsValid(close));
  EXPECT_EQ(close->GetGlyph(iiInverted), Fake(0x203));
  EXPECT_EQ(close->Width, 20);
  EXPECT_EQ(close->Margins, 1);
  EXPECT_EQ(plain->GetIcon("MINIMIZE"), nullptr);

  // The same lists at the same DPI: nothing is reloaded, nobody is told.
  log.clear();
  pool->SetIconManagerParamsString(Skins({{"Blue", first}, {"Plain", second}}), 96);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(pool->GetIconManager("Plain"), plain);

  // Plain is no longer named, Blue's center DPI changed: Blue is made anew, Plain goes. The set
  // a holder still has stays readable.
  pool->SetIconManagerParamsString(Skins({{"Blue", first}}), 120);
  EXPECT_EQ(log, (std::vector<std::string>{"changed Blue", "changed Plain"}));
  EXPECT_FALSE(pool->GetIconManager("Plain"));
  EXPECT_EQ(pool->GetIconManager("Blue")->CurrentDPI(), 120);
  EXPECT_EQ(plain->GetIcon("CLOSE")->Handles[iiMain], Fake(0x202));

  // A late subscriber gets every set at once; the pool's end is told last to first.
  pool->Subscribe(MakeRef<RecordingSubscriber>(late, "late "));
  EXPECT_EQ(late, (std::vector<std::string>{"late changed Blue"}));
  {
    const RefPtr<TIconManagerPool> second_pool = MakeRef<TIconManagerPool>();
    second_pool->Subscribe(MakeRef<RecordingSubscriber>(ends, "a "));
    second_pool->Subscribe(MakeRef<RecordingSubscriber>(ends, "b "));
  }
  EXPECT_EQ(ends, (std::vector<std::string>{"b destroy", "a destroy"}));
}

TEST(IconManagerPool, UnsubscribedSubscribersHearNothing) {
  std::vector<std::string> log;
  const RefPtr<TIconManagerPool> pool = MakeRef<TIconManagerPool>();
  const RefPtr<RecordingSubscriber> subscriber = MakeRef<RecordingSubscriber>(log);
  pool->Subscribe(subscriber);
  pool->Unsubscribe(subscriber.get());
  pool->SetIconManagerParamsString(Skins({{"Blue", IconList({})}}), 96);
  EXPECT_TRUE(log.empty());
}

TEST(IconManager, MissingBackgroundsFallBack) {
  TIconManager set("Skin");
  set.SetIconList(IconList({
                      {"CAPTIONBUTTONBACKGROUND", Record(1, 30, 20, 2)},
                      {"CAPTIONBUTTONBACKGROUND_HOT", Record(2, 30, 20, 2)},
                      {"CAPTIONBUTTONBACKGROUND_TIGHT", Record(3, 24, 20, 2)},
                      {"CAPTIONBUTTONBACKGROUND_DOWN_DWM_LEFT", Record(4, 30, 20, 2)},
                      {"CAPTIONBUTTONBACKGROUND_DWM", Record(5, 30, 20, 2)},
                      {"CAPTIONBUTTONBACKGROUND_GLOW", Record(6, 40, 30, 0)},
                      {"broken", PackValues({7, 8})},
                      {"skin_options", "desaturated_icons"},
                  }),
                  96, 192);
  EXPECT_TRUE(set.DesaturatedIcons());
  EXPECT_EQ(set.GetIcon("broken"), nullptr);
  struct Case {
    TBackgroundIconIndex state;
    TBackgroundIconSize size;
    std::uint32_t expected;  // main handle, 0 for none
  } cases[] = {
      {bgiMain, bgsNormal, 1},       {bgiInactiveHot, bgsNormal, 2},  // hot serves inactive-hot
      {bgiMain, bgsSmall, 1},        {bgiInactiveHot, bgsSmall, 2},   // normal serves small
      {bgiMain, bgsTight, 3},        {bgiHot, bgsTight, 2},           // tight only where it exists
      {bgiPressed, bgsNormal, 0},    {bgiInactive, bgsSmall, 0},
  };
  for (const Case& c : cases) {
    const TManagedIcon* icon = set.GetBackgroundIcon(c.state, c.size);
    EXPECT_EQ(IsValid(icon) ? icon->Handles[iiMain] : nullptr, c.expected ? Fake(c.expected) : nullptr)
        << c.state << "/" << c.size;
  }
  // Composited: the part's own background first, the plain one where the part has none; small
  // buttons use part 0; the glow only when composited, scaled from the center's DPI.
  const TBackgroundIconSet left = set.GetBackgroundIconSetForAgent(true, bgsNormal, 1);
  EXPECT_EQ(left[bgiPressed]->Handles[iiMain], Fake(4));
  EXPECT_EQ(left[bgiMain]->Handles[iiMain], Fake(1));
  ASSERT_TRUE(IsValid(left[bgiGlow]));
  EXPECT_EQ(left[bgiGlow]->Width, 80);
  EXPECT_EQ(left[bgiGlow]->Height, 60);
  const TBackgroundIconSet small = set.GetBackgroundIconSetForAgent(true, bgsSmall, 1);
  EXPECT_EQ(small[bgiMain]->Handles[iiMain], Fake(5));
  EXPECT_EQ(small[bgiPressed], nullptr);
  EXPECT_EQ(set.GetBackgroundIconSetForAgent(false, bgsNormal, 1)[bgiGlow], nullptr);
  EXPECT_EQ(set.GetMainBackgroundIcon(bgsSmall)->Handles[iiMain], Fake(1));
}

// Icons of this process (Wine's user32 refuses icon handles of other processes).
win::Icon SolidIcon(int size, std::uint32_t argb) {
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof(header);
  header.bV5Width = size;
  header.bV5Height = -size;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_RGB;
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HBITMAP colour = ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int i = 0; i < size * size; ++i) pixels[i] = argb;
  HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  win::Icon icon(::CreateIconIndirect(&info));
  ::DeleteObject(colour);
  ::DeleteObject(mask);
  return icon;
}

// A 32-bit top-down DIB selected into a memory DC.
class Surface {
 public:
  Surface(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = ::CreateCompatibleDC(nullptr);
    bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = ::SelectObject(dc_, bitmap_);
    for (int i = 0; i < width * height; ++i) bits_[i] = 0xFF000000;
  }
  ~Surface() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  std::uint32_t At(int x, int y) const { return Argb(x, y) & 0x00FFFFFF; }
  std::uint32_t Argb(int x, int y) const {
    ::GdiFlush();
    return bits_[y * width_ + x];
  }
  void Fill(std::uint32_t argb) {
    ::GdiFlush();
    for (int i = 0; i < width_ * height_; ++i) bits_[i] = argb;
  }

 private:
  int width_;
  int height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  std::uint32_t* bits_ = nullptr;
};

int Channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

int ChannelOff(std::uint32_t value, int expected, int shift) { return std::abs(Channel(value, shift) - expected); }

TEST(DrawIconTinted, ScalesTheIconsColoursByTheTintOverTheBackground) {
  const win::Icon icon = SolidIcon(16, 0xFFFFC080);
  Surface surface(40, 30);
  const RECT rect{4, 2, 36, 28};
  ASSERT_TRUE(DrawIconTinted(surface.dc(), rect, icon.get(), {16, 16}, {16, 16}, 0xFF0000FF, 0xFF808040));
  // The icon lands centred in the rectangle: (12, 7) .. (28, 23); around it the background.
  const std::uint32_t inside = surface.At(20, 15);
  EXPECT_NEAR(Channel(inside, 16), 0xFF * 0x80 / 0xFF, 3);
  EXPECT_NEAR(Channel(inside, 8), 0xC0 * 0x80 / 0xFF, 3);
  EXPECT_NEAR(Channel(inside, 0), 0x80 * 0x40 / 0xFF, 3);
  const std::uint32_t background = surface.At(6, 4);
  EXPECT_LE(Channel(background, 16), 2);
  EXPECT_GE(Channel(background, 0), 0xFC);
  EXPECT_EQ(surface.At(1, 1), 0u);  // outside the rectangle
  EXPECT_EQ(surface.At(37, 15), 0u);
}

// What the title bar shows: the background colour (its alpha kept within 1 .. 254) over the
// frame, and where the glyph lies the tinted glyph over that by the glyph's own coverage; a
// glyph drawn larger than its icon covers the larger square, centred.
TEST(DrawIconTinted, ComposesTheGlyphsCoverageOverTheBackgroundOverTheFrame) {
  struct Case {
    const char* name;
    std::uint32_t iconArgb;    // straight colour of a 16 x 16 icon
    int destSize;
    std::uint32_t background;  // 0xAARRGGBB
    std::uint32_t frame;       // the surface before
    std::uint32_t glyph;       // 0xRRGGBB inside the glyph's square
    std::uint32_t beside;      // 0xRRGGBB outside it
  };
  const Case cases[] = {
      {"opaque glyph, opaque background", 0xFFFFFFFF, 16, 0xFF000000, 0xFF00FF00, 0x808040, 0x000100},
      {"half-covering glyph, clear background", 0x80FFFFFF, 16, 0x00000000, 0xFF0000FF, 0x40409F, 0x0000FE},
      {"half-transparent background", 0xFFFFFFFF, 16, 0x80FF0000, 0xFF0000FF, 0x808040, 0x80007F},
      {"glyph drawn at 150 %", 0xFFFFFFFF, 24, 0xFF000000, 0xFF000000, 0x808040, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const win::Icon icon = SolidIcon(16, c.iconArgb);
    Surface surface(40, 40);
    surface.Fill(c.frame);
    ASSERT_TRUE(DrawIconTinted(surface.dc(), RECT{0, 0, 40, 40}, icon.get(), {16, 16}, {c.destSize, c.destSize},
                               c.background, 0xFF808040));
    const int edge = (40 - c.destSize) / 2;
    for (const POINT at : {POINT{20, 20}, POINT{edge + 1, 20}, POINT{20, edge + c.destSize - 2}})
      for (int shift : {16, 8, 0})
        EXPECT_LE(ChannelOff(surface.At(at.x, at.y), Channel(c.glyph, shift), shift), 3) << at.x << "," << at.y;
    for (const POINT at : {POINT{2, 2}, POINT{edge - 1, 20}, POINT{20, edge + c.destSize}})
      for (int shift : {16, 8, 0})
        EXPECT_LE(ChannelOff(surface.At(at.x, at.y), Channel(c.beside, shift), shift), 3) << at.x << "," << at.y;
  }
}

// A layered window's bitmap starts clear: the drawing leaves premultiplied colour and its
// coverage in the alpha channel, so UpdateLayeredWindow shows it as the frame would.
TEST(DrawIconTinted, LeavesPremultipliedColourAndCoverageInALayeredBitmap) {
  const win::Icon icon = SolidIcon(16, 0xFFFFFFFF);
  Surface surface(20, 20);
  surface.Fill(0);
  ASSERT_TRUE(DrawIconTinted(surface.dc(), RECT{0, 0, 20, 20}, icon.get(), {16, 16}, {16, 16}, 0x80FF0000, 0xFF808040));
  const std::uint32_t glyph = surface.Argb(10, 10), background = surface.Argb(1, 1);
  EXPECT_EQ(glyph >> 24, 0xFFu);
  EXPECT_LE(ChannelOff(glyph, 0x80, 16), 2);
  EXPECT_LE(ChannelOff(glyph, 0x40, 0), 2);
  EXPECT_NEAR(static_cast<int>(background >> 24), 0x80, 1);
  EXPECT_LE(ChannelOff(background, 0x80, 16), 1);  // 0xFF red at half coverage
  EXPECT_EQ(background & 0xFFFF, 0u);
}

TEST(IconManagerPool, MutatedSkinTextsNeverCrash) {
  const RefPtr<TIconManagerPool> pool = MakeRef<TIconManagerPool>();
  const std::string valid = Skins({
      {"Blue", IconList({{"CAPTIONBUTTONBACKGROUND", Record(1, 30, 20, 2)},
                         {"CAPTIONBUTTONBACKGROUND_GLOW", Record(6, 40, 30, 0)},
                         {"MINIMIZE", Record(9, 16, 16, 0, 10)}})},
      {"Grey", IconList({{"skin_options", "x"}, {"CLOSE", Record(3, 16, 16, 0)}})},
  });
  std::mt19937 random(4040);
  for (int round = 0; round < 2000; ++round) {
    std::string text = valid;
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < edits && !text.empty(); ++i) {
      const std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text[at] = static_cast<char>(random()); break;
        case 1: text.erase(at, 1 + random() % 8); break;
        default: text.insert(at, 1, static_cast<char>(random())); break;
      }
    }
    pool->SetIconManagerParamsString(text, static_cast<int>(random() % 3) * 48);
    for (const std::string& name : pool->SkinNames()) {
      const RefPtr<TIconManager> set = pool->GetIconManager(name);
      ASSERT_TRUE(set);
      for (int size = bgsNormal; size <= bgsTight; ++size)
        for (int part = -1; part <= kDwmIconParts; ++part) {
          const TBackgroundIconSet icons =
              set->GetBackgroundIconSetForAgent(part % 2 == 0, static_cast<TBackgroundIconSize>(size), part);
          for (const TManagedIcon* icon : icons)
            if (icon) (void)icon->GetGlyph(iiInverted);
        }
    }
  }
}

}  // namespace
}  // namespace cadrelle::hook
