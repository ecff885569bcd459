// The GDI+ wrappers against the real gdiplus.dll: native objects freed once by their last
// wrapper, images that do not load, statuses of the getters and setters, and icons made from
// ARGB bitmaps checked on their pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/gdiplus/gdiplus.h"
#include "support/gdiplus/gdiplus_handle_list.h"
#include "support/os/child_process.h"
#include "support/tests/pixel_test_support.h"

namespace cadrelle::gdiplus {
namespace {

// Records the handles a dispose function of the table is called with, then forwards.
template <typename Native>
struct DisposeSpy {
  using Fn = Status(WINAPI*)(Native*);
  static inline Fn original = nullptr;
  static inline std::vector<void*> seen;
  static Status WINAPI Call(Native* handle) {
    seen.push_back(handle);
    return original(handle);
  }
  static int Times(void* handle) {
    int n = 0;
    for (void* h : seen) n += h == handle;
    return n;
  }
};

template <typename Native>
class ScopedDisposeSpy {
 public:
  explicit ScopedDisposeSpy(Status(WINAPI* GdiplusFlatApi::*slot)(Native*)) : scope_(slot, &DisposeSpy<Native>::Call) {
    DisposeSpy<Native>::original = scope_.original();
    DisposeSpy<Native>::seen.clear();
  }

 private:
  ScopedGdiplusFunction<Status(WINAPI*)(Native*)> scope_;
};

class GdiplusWrappers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = new GdiplusSession; }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(session_->ok()) << "GDI+ did not start"; }

  static inline GdiplusSession* session_ = nullptr;
};

TEST_F(GdiplusWrappers, BindTheFlatFunctionsTheWrappersCall) {
  int missing = 0;
  for (const BindingStatus& s : GdiplusBindingReport()) {
    if (!s.found) std::printf("  gdiplus %s missing\n", s.function.c_str()), ++missing;
  }
  // The functions the icon manager and the packaged-application icons stand on.
  const GdiplusFlatApi& api = GdiplusApi();
  for (bool bound : {api.GdipCreateFromHDC != nullptr, api.GdipGetImageGraphicsContext != nullptr,
                     api.GdipCreateBitmapFromScan0 != nullptr, api.GdipLoadImageFromFile != nullptr,
                     api.GdipBitmapLockBits != nullptr, api.GdipDrawImageRectRectI != nullptr,
                     api.GdipSetImageAttributesColorMatrix != nullptr, api.GdipCreateSolidFill != nullptr}) {
    EXPECT_TRUE(bound);
  }
  std::printf("  %d of the wrapped flat functions missing\n", missing);
  EXPECT_TRUE(GdiplusStarted());
}

// Every kind of wrapper frees its native object exactly once, when the last wrapper that
// refers to it goes, including a second wrapper that took the same handle.
TEST_F(GdiplusWrappers, LastWrapperFreesTheNativeObjectOnce) {
  ScopedDisposeSpy<GpBrush> brushes(&GdiplusFlatApi::GdipDeleteBrush);
  ScopedDisposeSpy<GpGraphics> graphics(&GdiplusFlatApi::GdipDeleteGraphics);
  ScopedDisposeSpy<GpImage> images(&GdiplusFlatApi::GdipDisposeImage);
  ScopedDisposeSpy<GpImageAttributes> attributes(&GdiplusFlatApi::GdipDisposeImageAttributes);
  RefPtr<IBitmap> canvas = NewBitmap(8, 8);
  ASSERT_TRUE(canvas);

  struct Case {
    const char* kind;
    std::function<RefPtr<IGdiplusBase>()> make;          // a wrapper holding a new native object
    std::function<RefPtr<IGdiplusBase>(void*)> adopt;    // a second wrapper of the same handle
    std::function<int(void*)> disposed;
  };
  const Case cases[] = {
      {"solid brush", [] { return RefPtr<IGdiplusBase>(NewSolidBrush(TGpColor{0xFF112233})); },
       [](void* h) { return RefPtr<IGdiplusBase>(MakeRef<TSolidBrush>(h)); }, &DisposeSpy<GpBrush>::Times},
      {"graphics", [&] { return RefPtr<IGdiplusBase>(NewGraphicsFromImage(canvas.get())); },
       [](void* h) { return RefPtr<IGdiplusBase>(MakeRef<TGraphics>(h)); }, &DisposeSpy<GpGraphics>::Times},
      {"image", [] { return RefPtr<IGdiplusBase>(NewBitmap(4, 4)); },
       [](void* h) { return RefPtr<IGdiplusBase>(MakeRef<TImage>(h)); }, &DisposeSpy<GpImage>::Times},
      {"image attributes", [] { return RefPtr<IGdiplusBase>(NewImageAttributes()); },
       [](void* h) { return RefPtr<IGdiplusBase>(MakeRef<TImageAttributes>(h)); },
       &DisposeSpy<GpImageAttributes>::Times},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    RefPtr<IGdiplusBase> first = c.make();
    ASSERT_TRUE(first);
    void* handle = first->GetNativeHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GdiHandleRefCount(handle), 1u);

    // Taking the handle it already holds changes nothing.
    first->SetNativeHandle(handle);
    EXPECT_EQ(GdiHandleRefCount(handle), 1u);

    RefPtr<IGdiplusBase> second = c.adopt(handle);
    EXPECT_EQ(GdiHandleRefCount(handle), 2u);
    RefPtr<IGdiplusBase> alias = first;  // another reference to the same wrapper
    first.reset();
    alias.reset();
    EXPECT_EQ(c.disposed(handle), 0);
    EXPECT_EQ(GdiHandleRefCount(handle), 1u);
    second.reset();
    EXPECT_EQ(c.disposed(handle), 1);
    EXPECT_EQ(GdiHandleRefCount(handle), 0u);
  }

  // Dispose lets go at once; the wrapper's end then frees nothing more.
  DisposeSpy<GpBrush>::seen.clear();  // native addresses are reused
  RefPtr<ISolidBrush> brush = NewSolidBrush(TGpColor{0x80FFFFFF});
  void* handle = brush->GetNativeHandle();
  brush->Dispose();
  EXPECT_EQ(brush->GetNativeHandle(), nullptr);
  EXPECT_EQ(DisposeSpy<GpBrush>::Times(handle), 1);
  brush.reset();
  EXPECT_EQ(DisposeSpy<GpBrush>::Times(handle), 1);
}

std::wstring TempFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  ::GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + L"cadrelle_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + name;
}

// Forces the next load to fail while still handing out a native image, or an image whose type
// cannot be read: neither may outlive the call.
void* g_strayImage = nullptr;
Status WINAPI LoadFailingWithImage(const WCHAR*, GpImage** image) {
  GpBitmap* stray = nullptr;
  GdiplusApi().GdipCreateBitmapFromScan0(2, 2, 0, kPixelFormat32bppARGB, nullptr, &stray);
  g_strayImage = stray;
  *image = reinterpret_cast<GpImage*>(stray);
  return GenericError;
}
Status WINAPI ImageTypeUnreadable(GpImage*, ImageType*) { return InvalidParameter; }

TEST_F(GdiplusWrappers, ImagesThatDoNotLoadGiveNoneAndLeaveNoNativeImage) {
  ScopedDisposeSpy<GpImage> images(&GdiplusFlatApi::GdipDisposeImage);
  const std::wstring notImage = TempFile(L"not_an_image.png");
  {
    win::FileHandle f(::CreateFileW(notImage.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    ::WriteFile(f.get(), "plain text, no picture", 22, &written, nullptr);
  }
  EXPECT_FALSE(NewImageFromFile(TempFile(L"missing.png").c_str()));
  EXPECT_FALSE(NewImageFromFile(notImage.c_str()));
  EXPECT_FALSE(TImage::FromFile(notImage.c_str(), true));
  ::DeleteFileW(notImage.c_str());

  // A stray native image handed out with a failure, or of an unreadable type, is disposed.
  RefPtr<IBitmap> source = NewBitmap(2, 2);
  const std::wstring png = TempFile(L"two.png");
  const CLSID pngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
  ASSERT_EQ(source->Save(png.c_str(), pngEncoder), Ok);
  {
    ScopedGdiplusFunction load(&GdiplusFlatApi::GdipLoadImageFromFile, &LoadFailingWithImage);
    EXPECT_FALSE(NewImageFromFile(png.c_str()));
    ASSERT_NE(g_strayImage, nullptr);
    EXPECT_EQ(DisposeSpy<GpImage>::Times(g_strayImage), 1);
    EXPECT_EQ(GdiHandleRefCount(g_strayImage), 0u);
  }
  {
    ScopedGdiplusFunction type(&GdiplusFlatApi::GdipGetImageType, &ImageTypeUnreadable);
    const std::size_t before = DisposeSpy<GpImage>::seen.size();
    EXPECT_FALSE(NewImageFromFile(png.c_str()));
    EXPECT_EQ(DisposeSpy<GpImage>::seen.size(), before + 1);
  }
  RefPtr<IImage> loaded = NewImageFromFile(png.c_str());
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded.Query<IBitmap>());
  EXPECT_EQ(loaded->GetImageType(), ImageTypeBitmap);
  EXPECT_EQ(loaded->GetWidth(), 2u);
  loaded.reset();
  ::DeleteFileW(png.c_str());
}

TEST_F(GdiplusWrappers, GettersAndSettersReportByStatus) {
  TImage empty;
  EXPECT_EQ(empty.GetWidth(), 0u);
  EXPECT_NE(empty.GetLastStatus(), Ok);
  EXPECT_EQ(empty.GetSize().Height, 0);
  EXPECT_NE(empty.GetLastStatus(), Ok);

  RefPtr<IBitmap> bitmap = NewBitmap(16, 12);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->GetWidth(), 16u);
  EXPECT_EQ(bitmap->GetLastStatus(), Ok);
  EXPECT_EQ(bitmap->GetSize().Height, 12);
  EXPECT_EQ(bitmap->GetPixelFormat(), kPixelFormat32bppARGB);

  RefPtr<IGraphics> g = NewGraphicsFromImage(bitmap.get());
  ASSERT_TRUE(g);
  EXPECT_EQ(g->SetInterpolationMode(InterpolationModeHighQualityBicubic), Ok);
  EXPECT_EQ(g->GetInterpolationMode(), InterpolationModeHighQualityBicubic);
  // A mode the system rejects is not a failure, and the mode in force stays.
  EXPECT_EQ(g->SetInterpolationMode(static_cast<InterpolationMode>(100)), Ok);
  EXPECT_EQ(g->GetLastStatus(), Ok);
  EXPECT_EQ(g->GetInterpolationMode(), InterpolationModeHighQualityBicubic);

  TGraphics none(static_cast<IImage*>(nullptr));
  EXPECT_EQ(none.GetNativeHandle(), nullptr);
  EXPECT_EQ(none.GetSmoothingMode(), SmoothingModeInvalid);
  EXPECT_NE(none.GetLastStatus(), Ok);
  EXPECT_EQ(none.GetPixelOffsetMode(), PixelOffsetModeInvalid);
  EXPECT_EQ(g->FillRectangle(nullptr, {0, 0, 4, 4}), InvalidParameter);
  EXPECT_EQ(g->DrawImage(nullptr, 0, 0), InvalidParameter);
  EXPECT_FALSE(NewGraphicsFromImage(nullptr));
  EXPECT_FALSE(NewBitmap(0, 5));

  RefPtr<ISolidBrush> brush = NewSolidBrush(TGpColor{0x40102030});
  EXPECT_EQ(brush->GetColor().C, 0x40102030u);
  EXPECT_EQ(brush->SetColor(TGpColor{0xFF405060}), Ok);
  EXPECT_EQ(brush->GetColor().C, 0xFF405060u);

  // Clones are new wrappers of new native objects.
  RefPtr<IBitmap> area = bitmap->Clone(TRectI{2, 2, 5, 4}, kPixelFormat32bppARGB);
  ASSERT_TRUE(area);
  EXPECT_NE(area->GetNativeHandle(), bitmap->GetNativeHandle());
  EXPECT_EQ(area->GetWidth(), 5u);
  EXPECT_FALSE(bitmap->Clone(TRectI{10, 10, 50, 50}, kPixelFormat32bppARGB));
  RefPtr<IImage> copy = bitmap->Clone();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy.Query<IBitmap>());
  RefPtr<IImageAttributes> attributes = NewImageAttributes();
  RefPtr<IImageAttributes> attributesCopy = attributes->Clone();
  ASSERT_TRUE(attributesCopy);
  EXPECT_NE(attributesCopy->GetNativeHandle(), attributes->GetNativeHandle());
}

// A pattern with every kind of alpha: opaque, translucent and fully transparent pixels.
TGpColor PatternPixel(int x, int y) {
  const std::uint8_t alpha = (x + y) % 3 == 0 ? 0xFF : (x + y) % 3 == 1 ? 0x80 : 0x00;
  return TGpColor::FromArgb(alpha, static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 5),
                            static_cast<std::uint8_t>(0xFF - x * 5));
}

TEST_F(GdiplusWrappers, IconOfAnArgbBitmapCarriesItsPixelsAndAlpha) {
  RefPtr<IBitmap> bitmap = NewBitmap(48, 48, kPixelFormat32bppARGB);
  ASSERT_TRUE(bitmap);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) ASSERT_EQ(bitmap->SetPixel(x, y, PatternPixel(x, y)), Ok);
  }
  win::Icon icon = bitmap->CreateHICON();
  ASSERT_TRUE(icon);
  const test::Pixels read = test::ReadIconPixels(icon.get());
  ASSERT_EQ(read.width, 48);
  ASSERT_EQ(read.height, 48);
  int wrong = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      TGpColor expected;
      bitmap->GetPixel(x, y, expected);
      if (read.At(x, y) != expected.C && wrong++ < 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " is " << read.At(x, y) << ", bitmap has "
                      << expected.C;
      }
    }
  }
  EXPECT_EQ(wrong, 0);

  // Drawn like any icon, the alpha blends it onto what lies below.
  test::Surface surface(48, 48, 0x00FFFFFF);
  ASSERT_TRUE(::DrawIconEx(surface.dc(), 0, 0, icon.get(), 48, 48, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(surface.At(0, 0) & 0xFFFFFF, PatternPixel(0, 0).C & 0xFFFFFF);  // opaque
  EXPECT_EQ(surface.At(2, 0) & 0xFFFFFF, 0xFFFFFFu);                       // transparent
  const std::uint32_t half = surface.At(1, 0);                             // translucent
  EXPECT_NEAR(static_cast<int>(half >> 16 & 0xFF), (0xFF + 5) / 2, 2);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), (0xFF + 0xFA) / 2, 2);

  // No native bitmap, no icon.
  EXPECT_FALSE(TBitmap(static_cast<NativeHandle>(nullptr)).CreateHICON());
}

}  // namespace
}  // namespace cadrelle::gdiplus
