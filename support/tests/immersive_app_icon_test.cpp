// Icons of packaged applications: the reduced logo size, the file-name proof of a logo
// variant, the choice among the variants a package offers (through a stand-in resource map
// serving PNG files made here) with the icons checked on their pixels, and the default and
// empty answers where no package can be read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/gdiplus/gdiplus.h"
#include "support/tests/pixel_test_support.h"
#include "support/tests/window_test_support.h"
#include "support/win/com_ptr.h"
#include "support/windows/immersive_app_icon.h"
#include "support/windows/logo_asset.h"

namespace cadrelle {
namespace {

TEST(LogoAssets, ReducedIconSize) {
  struct Case {
    int size, small, reduced;
  };
  for (const Case& c : {Case{16, 16, 12}, Case{32, 16, 21}, Case{48, 16, 32}, Case{20, 20, 15}, Case{16, 20, 10}}) {
    EXPECT_EQ(ReducedIconSize(c.size, c.small), c.reduced) << c.size << " with small " << c.small;
  }
  EXPECT_EQ(ReducedIconSize(::GetSystemMetrics(SM_CXSMICON)), ::GetSystemMetrics(SM_CXSMICON) * 3 / 4);
}

TEST(LogoAssets, FileNameProvesTheVariant) {
  struct Case {
    const wchar_t* path;
    LogoQuery query;
    bool matches;
  };
  const Case cases[] = {
      {L"C:\\Apps\\Pkg\\Assets\\Logo.targetsize-32_altform-unplated.png",
       {.altForm = L"unplated", .size = 32, .checkAltForm = true}, true},
      {L"C:\\Apps\\Pkg\\Assets\\LOGO.TARGETSIZE-32_ALTFORM-UNPLATED.PNG",
       {.altForm = L"unplated", .size = 32, .checkAltForm = true}, true},
      {L"C:\\Apps\\Pkg\\Assets\\Logo.scale-100.png", {.altForm = L"unplated", .size = 32, .checkAltForm = true},
       false},
      {L"C:\\Apps\\Pkg\\Assets\\Logo.scale-100.png", {.altForm = L"unplated", .size = 21}, true},
      // The light form is another form, not the plain unplated one.
      {L"C:\\Apps\\Pkg\\Assets\\Logo.targetsize-32_altform-lightunplated.png",
       {.altForm = L"unplated", .size = 32, .checkAltForm = true}, false},
      {L"C:\\Apps\\Pkg\\Assets\\Logo.targetsize-32_altform-lightunplated.png",
       {.altForm = L"lightunplated", .size = 32, .checkAltForm = true}, true},
      // Only the file name counts, not the folders above it.
      {L"C:\\altform-unplated\\Logo.png", {.altForm = L"unplated", .size = 32, .checkAltForm = true}, false},
      {L"C:\\Apps\\Logo.targetsize-32_contrast-white.png",
       {.size = 32, .contrast = 3, .contrastName = L"white"}, true},
      {L"C:\\Apps\\Logo.targetsize-32_contrast-black.png",
       {.size = 32, .contrast = 3, .contrastName = L"white"}, false},
      {L"C:\\Apps\\Logo.targetsize-32_contrast-black.png", {.size = 32, .contrast = 3}, true},
      {L"Logo.targetsize-32_altform-unplated_contrast-white.png",
       {.altForm = L"unplated", .size = 32, .checkAltForm = true, .contrastName = L"white"}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogoFileNameMatches(c.path, c.query), c.matches) << std::string(c.path, c.path + wcslen(c.path));
  }
}

// Reference counting is not needed for objects that live on the test's stack.
#define CADRELLE_STACK_COM_OBJECT(Interface, iid)                             \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID i, void** out) override {    \
    *out = (i == IID_IUnknown || i == iid) ? static_cast<Interface*>(this) : nullptr; \
    return *out ? S_OK : E_NOINTERFACE;                                         \
  }                                                                             \
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }                       \
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

class FakeContext : public IPackageResourceContext {
 public:
  CADRELLE_STACK_COM_OBJECT(IPackageResourceContext, kIidResourceContext)
  HRESULT STDMETHODCALLTYPE Slot1() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot2() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot6() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot7() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot8() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot9() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot10() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot11() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetTargetSize(WORD value) override {
    size = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Slot13() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetContrast(DWORD value) override {
    contrast = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAlternateForm(const wchar_t* value) override {
    altForm = value ? value : L"";
    return S_OK;
  }

  std::wstring altForm;
  int size = 0;
  DWORD contrast = 0;
};

// A package's resource map without candidates: the file of the exact variant the context asks
// for, else the plain logo (as the system falls back to the best it has), else nothing.
class FakeMap : public IPackageResourceMap {
 public:
  struct Offer {
    std::wstring altForm;
    int size;
    DWORD contrast;
    std::wstring file;
  };
  CADRELLE_STACK_COM_OBJECT(IPackageResourceMap, kIidResourceMap)
  HRESULT STDMETHODCALLTYPE Slot1() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot2() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFilePathForContext(IPackageResourceContext* context, const wchar_t* name,
                                                  wchar_t** path) override {
    names.push_back(name);
    auto* c = static_cast<FakeContext*>(context);
    const std::wstring* file = plain.empty() ? nullptr : &plain;
    for (const Offer& o : offers) {
      if (o.altForm == c->altForm && o.size == c->size && o.contrast == c->contrast) file = &o.file;
    }
    if (!file) return E_FAIL;
    const std::size_t bytes = (file->size() + 1) * sizeof(wchar_t);
    *path = static_cast<wchar_t*>(::CoTaskMemAlloc(bytes));
    std::memcpy(*path, file->c_str(), bytes);
    return S_OK;
  }

  std::vector<Offer> offers;
  std::wstring plain;
  std::vector<std::wstring> names;
};

// Newer systems answer with a candidate whose qualifiers prove the variant, whatever its file
// is called.
class FakeCandidate : public IPackageResourceCandidate {
 public:
  CADRELLE_STACK_COM_OBJECT(IPackageResourceCandidate, kIidResourceCandidate)
  HRESULT STDMETHODCALLTYPE Slot1() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFilePath(wchar_t** path) override { return Copy(file, path); }
  HRESULT STDMETHODCALLTYPE Slot3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetQualifierValue(const wchar_t* qualifier, wchar_t** value) override {
    const std::wstring name = qualifier;
    if (name == L"AlternateForm" && altForm) return Copy(altForm, value);
    if (name == L"Contrast" && contrast) return Copy(contrast, value);
    return E_FAIL;
  }
  static HRESULT Copy(const std::wstring& text, wchar_t** out) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *out = static_cast<wchar_t*>(::CoTaskMemAlloc(bytes));
    std::memcpy(*out, text.c_str(), bytes);
    return S_OK;
  }

  std::wstring file;
  const wchar_t* altForm = nullptr;
  const wchar_t* contrast = nullptr;
};

class FakeCandidateMap : public IPackageResourceCandidateMap {
 public:
  CADRELLE_STACK_COM_OBJECT(IPackageResourceCandidateMap, kIidResourceCandidateMap)
  HRESULT STDMETHODCALLTYPE Slot1() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot2() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Slot3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBestCandidateForContext(IPackageResourceContext*, const wchar_t*,
                                                       IUnknown** out) override {
    *out = candidate;
    return candidate ? S_OK : E_FAIL;
  }

  FakeCandidate* candidate = nullptr;
};

constexpr std::uint32_t kBlue = 0xFF2040C0, kGreen = 0xFF20A040, kYellow = 0xFFE0E020, kWhite = 0xFFF0F0F0;
constexpr std::uint32_t kTileColorRef = 0x00332211;  // as the package states it: red in the low byte
constexpr std::uint32_t kTile = 0xFF112233;          // the same, opaque, as ARGB

class PackagedIcons : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new gdiplus::GdiplusSession;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"cadrelle_logos_" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    unplated32_ = MakePng(L"Logo.targetsize-32_altform-unplated.png", 32, kBlue, true);
    light32_ = MakePng(L"Logo.targetsize-32_altform-lightunplated.png", 32, kYellow, false);
    white32_ = MakePng(L"Logo.targetsize-32_contrast-white.png", 32, kWhite, false);
    plated21_ = MakePng(L"Logo.scale-100.png", 21, kGreen, false);
  }
  static void TearDownTestSuite() {
    for (const std::wstring* f : {&unplated32_, &light32_, &white32_, &plated21_}) ::DeleteFileW(f->c_str());
    ::RemoveDirectoryW(folder_.c_str());
    delete session_;
  }
  void SetUp() override { ASSERT_TRUE(session_->ok()); }

  // A square of one colour; with a hole, the top-left pixel is fully transparent.
  static std::wstring MakePng(const wchar_t* name, int size, std::uint32_t color, bool hole) {
    using namespace gdiplus;
    const std::wstring path = folder_ + L"\\" + name;
    RefPtr<IBitmap> bitmap = NewBitmap(size, size);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) bitmap->SetPixel(x, y, TGpColor{hole && x == 0 && y == 0 ? 0u : color});
    }
    const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    EXPECT_EQ(bitmap->Save(path.c_str(), png), Ok);
    return path;
  }

  static inline gdiplus::GdiplusSession* session_ = nullptr;
  static inline std::wstring folder_, unplated32_, light32_, white32_, plated21_;
};

// Pixels outside the logo's square are the plate; inside, the logo's colour.
void ExpectIcon(HICON icon, int size, int logoOffset, int logoSize, std::uint32_t logo, std::uint32_t plate) {
  const test::Pixels p = test::ReadIconPixels(icon);
  ASSERT_EQ(p.width, size);
  ASSERT_EQ(p.height, size);
  int wrong = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool inside = x >= logoOffset && y >= logoOffset && x < logoOffset + logoSize && y < logoOffset + logoSize;
      const std::uint32_t expected = inside ? logo : plate;
      if (p.At(x, y) != expected && wrong++ < 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " is " << p.At(x, y) << ", expected " << expected;
      }
    }
  }
}

TEST_F(PackagedIcons, FullSizeLogoStandsOnATransparentPlate) {
  win::Icon icon = RenderLogoIcon(unplated32_, 32, 32, 0);
  ASSERT_TRUE(icon);
  const test::Pixels p = test::ReadIconPixels(icon.get());
  ASSERT_EQ(p.width, 32);
  EXPECT_EQ(p.At(0, 0), 0u);  // the logo's own hole: nothing below it
  EXPECT_EQ(p.At(1, 0), kBlue);
  EXPECT_EQ(p.At(31, 31), kBlue);
  EXPECT_FALSE(RenderLogoIcon(folder_ + L"\\missing.png", 32, 32, 0));
}

TEST_F(PackagedIcons, SmallerLogoIsCentredOnTheOpaqueTile) {
  win::Icon icon = RenderLogoIcon(plated21_, 32, 21, kTile);
  ASSERT_TRUE(icon);
  ExpectIcon(icon.get(), 32, 5, 21, kGreen, kTile);
}

TEST_F(PackagedIcons, LogoIsChosenAmongThePackagesVariants) {
  using Offer = FakeMap::Offer;
  struct Case {
    const char* what;
    unsigned windowsMajor;
    std::vector<Offer> offers;
    bool plain;  // the plated logo is there for every other request
    ImmersiveIconOptions options;
    std::uint32_t centre;  // colour in the middle of the icon
    std::uint32_t corner;  // colour at (4, 4): the plate or the logo
  };
  const Offer unplated{L"unplated", 32, 0, unplated32_}, light{L"lightunplated", 32, 0, light32_},
      white{L"", 32, 3, white32_};
  const Case cases[] = {
      {"unplated logo of the size", 10, {unplated}, true, {}, kBlue, kBlue},
      {"plated logo only: drawn smaller on the tile", 10, {}, true, {}, kGreen, kTile},
      // Before Windows 10 the form is asked for but not proved: the plated logo fills the icon.
      {"before Windows 10", 6, {}, true, {}, kGreen, kGreen},
      {"light logo preferred", 10, {unplated, light}, false, {.preferLight = true}, kYellow, kYellow},
      {"light logo preferred but not offered", 10, {unplated}, false, {.preferLight = true}, kBlue, kBlue},
      {"light logo rejected: white contrast",
       10,
       {unplated, light, white},
       false,
       {.preferLight = true, .acceptImage = [](const std::wstring& path) { return path.find(L"light") == path.npos; }},
       kWhite,
       kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScopedWindowsVersion version(c.windowsMajor, c.windowsMajor == 10 ? 0 : 3,
                                       c.windowsMajor == 10 ? 19045 : 9600);
    FakeMap map;
    FakeContext context;
    map.offers = c.offers;
    if (c.plain) map.plain = plated21_;
    ImmersiveIcons icons = RenderImmersiveIcons(&map, nullptr, &context, L"Assets\\Logo.png", kTileColorRef, {32},
                                                &c.options);
    ASSERT_EQ(icons.size(), 1u);
    ASSERT_NE(icons[0], nullptr);
    ASSERT_NE(icons[0], DefaultAppIcon());
    const test::Pixels p = test::ReadIconPixels(icons[0]);
    ASSERT_EQ(p.width, 32);
    EXPECT_EQ(p.At(16, 16), c.centre);
    EXPECT_EQ(p.At(4, 4), c.corner);
    EXPECT_EQ(map.names.front(), L"Assets\\Logo.png");
    DestroyImmersiveIcons(icons);
  }
}

TEST_F(PackagedIcons, CandidateQualifiersProveTheVariant) {
  struct Case {
    const char* what;
    const std::wstring* file;
    const wchar_t* altForm;   // qualifier values the candidate carries
    const wchar_t* contrast;
    LogoQuery query;
    bool found;
  };
  const std::wstring missing = folder_ + L"\\gone.png";
  const Case cases[] = {
      {"form proved, case ignored", &plated21_, L"UNPLATED", nullptr,
       {.altForm = L"unplated", .size = 32, .checkAltForm = true}, true},
      {"other form", &unplated32_, L"lightunplated", nullptr,
       {.altForm = L"unplated", .size = 32, .checkAltForm = true}, false},
      {"form not stated", &unplated32_, nullptr, nullptr, {.altForm = L"unplated", .size = 32, .checkAltForm = true},
       false},
      {"form not asked for", &unplated32_, nullptr, nullptr, {.altForm = L"unplated", .size = 21}, true},
      {"contrast proved", &white32_, nullptr, L"WHITE", {.size = 32, .contrast = 3, .contrastName = L"white"}, true},
      {"other contrast", &white32_, nullptr, L"black", {.size = 32, .contrast = 3, .contrastName = L"white"}, false},
      {"file gone", &missing, L"unplated", nullptr, {.altForm = L"unplated", .size = 32, .checkAltForm = true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCandidate candidate;
    candidate.file = *c.file;
    candidate.altForm = c.altForm;
    candidate.contrast = c.contrast;
    FakeCandidateMap candidates;
    candidates.candidate = &candidate;
    FakeContext context;
    std::wstring path;
    int size = 0;
    EXPECT_EQ(FindLogoAsset(nullptr, &candidates, &context, L"Files\\Logo.png", c.query, path, size), c.found);
    EXPECT_EQ(context.size, c.query.size);
    EXPECT_EQ(context.altForm, c.query.altForm);
    EXPECT_EQ(context.contrast, c.query.contrast);
    EXPECT_EQ(size, c.query.size);
    if (c.found) {
      EXPECT_EQ(path, *c.file);
    }
  }
}

TEST_F(PackagedIcons, SizesWithoutALogoGetTheSharedDefaultIcon) {
  FakeMap map;  // offers nothing at all
  FakeContext context;
  ImmersiveIcons icons = RenderImmersiveIcons(&map, nullptr, &context, L"Logo.png", kTileColorRef, {32, 16}, nullptr);
  ASSERT_NE(DefaultAppIcon(), nullptr);
  EXPECT_EQ(icons, (ImmersiveIcons{DefaultAppIcon(), DefaultAppIcon()}));
  DestroyImmersiveIcons(icons);
  EXPECT_TRUE(icons.empty());
  // The default icon survives every caller's clean-up.
  ICONINFO info{};
  ASSERT_TRUE(::GetIconInfo(DefaultAppIcon(), &info));
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
}

class EmptyStore : public IPropertyStore {
 public:
  CADRELLE_STACK_COM_OBJECT(IPropertyStore, IID_IPropertyStore)
  HRESULT STDMETHODCALLTYPE GetCount(DWORD* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAt(DWORD, PROPERTYKEY*) override { return E_INVALIDARG; }
  HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY, PROPVARIANT*) override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY, REFPROPVARIANT) override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE Commit() override { return E_FAIL; }
};

TEST_F(PackagedIcons, WithoutAPackageTheAnswerIsDefaultOrEmpty) {
  win::ComInit com;
  const std::vector<int> sizes{::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CXSMICON)};
  const ImmersiveIcons defaults{DefaultAppIcon(), DefaultAppIcon()};
  EXPECT_EQ(GetImmersiveAppIconFromStore(nullptr, sizes), defaults);

  // An ordinary desktop window has no application id, hence no store.
  win::Window window = test::MakeWindow(L"CadrelleDesktopApp", L"desktop program", WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(GetImmersiveAppIcon(window.get(), sizes), defaults);

  // A store but no resource manager to read the package with: nothing, so the window's own
  // icons stay.
  win::ComPtr<IUnknown> manager;
  if (SUCCEEDED(::CoCreateInstance(kClsidResourceManager, nullptr, CLSCTX_INPROC_SERVER, kIidResourceManager,
                                   manager.put_void()))) {
    GTEST_SKIP() << "this system has the resource manager";
  }
  EmptyStore store;
  EXPECT_EQ(GetImmersiveAppIconFromStore(&store, sizes), (ImmersiveIcons{nullptr, nullptr}));
}

}  // namespace
}  // namespace cadrelle
