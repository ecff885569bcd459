// The caption-button icon sets of a hooked process: publication into the pool, subscribers,
// background lookups with their fallbacks, GDI+ start and stop around tinted drawings, the
// tinted drawing on its pixels, and mutated skin texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "extension/captionbuttons/draw_icon_tinted.h"
#include "extension/captionbuttons/icon_manager.h"
#include "extension/captionbuttons/icon_manager_pool.h"
#include "support/gdiplus/gdiplus_api.h"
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
  Surface(int width, int height) : width_(width) {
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
  std::uint32_t At(int x, int y) const {
    ::GdiFlush();
    return bits_[y * width_ + x] & 0x00FFFFFF;
  }

 private:
  int width_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  std::uint32_t* bits_ = nullptr;
};

int Channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

TEST(DrawIconTinted, ScalesTheIconsColoursByTheTintOverTheBackground) {
  const RefPtr<TIconManagerPool> pool = MakeRef<TIconManagerPool>();
  const win::Icon icon = SolidIcon(16, 0xFFFFC080);
  Surface surface(40, 30);
  const RECT rect{4, 2, 36, 28};
  // Without GDI+ running nothing is drawn.
  EXPECT_FALSE(DrawIconTinted(*pool, surface.dc(), rect, icon.get(), {16, 16}, {16, 16}, 0xFF0000FF, 0xFF808080));
  EXPECT_EQ(surface.At(20, 15), 0u);

  pool->SetIconManagerParamsString(Skins({{"Grey", IconList({{"skin_options", "desaturated_icons"}})}}), 96);
  ASSERT_TRUE(pool->IsGdiplusAvailable());
  ASSERT_TRUE(DrawIconTinted(*pool, surface.dc(), rect, icon.get(), {16, 16}, {16, 16}, 0xFF0000FF, 0xFF808040));
  EXPECT_EQ(pool->GdiplusUsage(), 0);
  // The icon lands centred in the rectangle: (12, 7) .. (28, 23); around it the background.
  const std::uint32_t inside = surface.At(20, 15);
  EXPECT_NEAR(Channel(inside, 16), 0xFF * 0x80 / 0xFF, 3);
  EXPECT_NEAR(Channel(inside, 8), 0xC0 * 0x80 / 0xFF, 3);
  EXPECT_NEAR(Channel(inside, 0), 0x80 * 0x40 / 0xFF, 3);
  const std::uint32_t background = surface.At(6, 4);
  EXPECT_LE(Channel(background, 16), 2);
  EXPECT_GE(Channel(background, 0), 0xFC);
  EXPECT_EQ(surface.At(1, 1), 0u);  // outside the rectangle
}

// A drawing that stops inside GDI+ until the test lets it go.
std::atomic<bool> g_drawing{false};
HANDLE g_release = nullptr;
decltype(gdiplus::GdiplusFlatApi::GdipDrawImageRectRectI) g_realDraw = nullptr;

gdiplus::Status WINAPI HeldDraw(gdiplus::GpGraphics* graphics, gdiplus::GpImage* image, INT x, INT y, INT w, INT h,
                                INT sx, INT sy, INT sw, INT sh, gdiplus::Unit_ unit,
                                const gdiplus::GpImageAttributes* attributes, gdiplus::DrawImageAbort abort,
                                void* data) {
  g_drawing = true;
  ::WaitForSingleObject(g_release, INFINITE);
  return g_realDraw(graphics, image, x, y, w, h, sx, sy, sw, sh, unit, attributes, abort, data);
}

TEST(IconManagerPool, ShutDownRefusesNewDrawingsAndWaitsForTheRunningOne) {
  const RefPtr<TIconManagerPool> pool = MakeRef<TIconManagerPool>();
  pool->StartupGdiPlus();
  ASSERT_TRUE(pool->IsGdiplusAvailable());
  win::Handle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  g_release = release.get();
  gdiplus::ScopedGdiplusFunction held(&gdiplus::GdiplusFlatApi::GdipDrawImageRectRectI, &HeldDraw);
  g_realDraw = held.original();
  const win::Icon icon = SolidIcon(16, 0xFF00FF00);
  Surface surface(16, 16);
  std::atomic<bool> drawn{false};
  std::thread drawing([&] {
    drawn = DrawIconTinted(*pool, surface.dc(), RECT{0, 0, 16, 16}, icon.get(), {16, 16}, {16, 16}, 0xFF000000,
                           0xFFFFFFFF);
  });
  while (!g_drawing) ::SwitchToThread();
  std::atomic<bool> stopped{false};
  std::thread stopping([&] {
    pool->ShutdownGdiPlus();
    stopped = true;
  });
  // The shut-down refuses new drawings before it waits for the running one.
  while (pool->IsGdiplusAvailable()) ::SwitchToThread();
  EXPECT_FALSE(pool->AcquireGdiPlus());
  EXPECT_EQ(pool->GdiplusUsage(), 1);
  EXPECT_FALSE(stopped);
  ::SetEvent(release.get());
  drawing.join();
  stopping.join();
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(pool->IsGdiplusAvailable());
  EXPECT_FALSE(pool->AcquireGdiPlus());
  g_drawing = false;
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
