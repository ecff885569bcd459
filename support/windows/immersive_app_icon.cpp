#include "support/windows/immersive_app_icon.h"

#include <atomic>

#include "support/gdiplus/gdiplus.h"
#include "support/os/shell_bindings.h"
#include "support/os/version_flags.h"
#include "support/win/com_ptr.h"
#include "support/win/com_values.h"
#include "support/windows/app_user_model_id.h"
#include "support/windows/color_routines.h"
#include "support/windows/logo_asset.h"

namespace cadrelle {
namespace {

std::atomic<HICON> g_defaultIcon{nullptr};

// A non-empty text property of the store.
bool ReadText(IPropertyStore* store, const PROPERTYKEY& key, std::wstring& text) {
  win::Variant value;
  if (FAILED(PropertyStoreGetValue(store, key, value.put())) || value->vt != VT_BSTR || !value->bstrVal) return false;
  text.assign(value->bstrVal, ::SysStringLen(value->bstrVal));
  return !text.empty();
}

struct Asset {
  std::wstring path;
  int size = 0;
};

bool Find(IPackageResourceMap* map, IPackageResourceCandidateMap* candidateMap, IPackageResourceContext* context,
          const std::wstring& name, const LogoQuery& query, Asset& asset) {
  return FindLogoAsset(map, candidateMap, context, name, query, asset.path, asset.size);
}

// The logo for one size: the light or the plain unplated logo at that size, else the unplated
// logo at the reduced size; a rejected light logo gives way to the white high-contrast one.
bool SelectLogo(IPackageResourceMap* map, IPackageResourceCandidateMap* candidateMap,
                IPackageResourceContext* context, const std::wstring& name, int size,
                const ImmersiveIconOptions* options, Asset& asset) {
  if (!OSFlags().IsWin10OrGreater) {
    return Find(map, candidateMap, context, name, {.altForm = L"unplated", .size = size}, asset);
  }
  const bool preferLight = options && options->preferLight;
  bool found = preferLight && Find(map, candidateMap, context, name,
                                   {.altForm = L"lightunplated", .size = size, .checkAltForm = true}, asset);
  if (!found) {
    found = Find(map, candidateMap, context, name, {.altForm = L"unplated", .size = size, .checkAltForm = true},
                 asset);
  }
  if (!found) {
    found = Find(map, candidateMap, context, name, {.altForm = L"unplated", .size = ReducedIconSize(size)}, asset);
  }
  if (found && asset.size == size && preferLight && options->acceptImage && !options->acceptImage(asset.path)) {
    found = Find(map, candidateMap, context, name, {.size = size, .contrast = 3, .contrastName = L"white"}, asset) ||
            Find(map, candidateMap, context, name, {.size = ReducedIconSize(size), .contrast = 3}, asset);
  }
  return found;
}

void FillWithDefault(ImmersiveIcons& icons) {
  for (HICON& icon : icons) {
    if (!icon) icon = DefaultAppIcon();
  }
}

}  // namespace

HICON DefaultAppIcon() noexcept {
  HICON icon = g_defaultIcon.load(std::memory_order_acquire);
  if (!icon) {
    // A shared system icon: the same handle for every load, never destroyed.
    icon = ::LoadIconW(nullptr, IDI_WINLOGO);
    g_defaultIcon.store(icon, std::memory_order_release);
  }
  return icon;
}

void DestroyImmersiveIcons(ImmersiveIcons& icons) noexcept {
  for (HICON icon : icons) {
    if (icon && icon != DefaultAppIcon()) ::DestroyIcon(icon);
  }
  icons.clear();
}

win::Icon RenderLogoIcon(const std::wstring& path, int size, int foundSize, std::uint32_t plateColor) {
  using namespace gdiplus;
  GdiplusSession session;
  if (!session.ok()) return {};
  RefPtr<IImage> logo = NewImageFromFile(path.c_str());
  if (!logo) return {};
  RefPtr<IBitmap> bitmap = NewBitmap(size, size, kPixelFormat32bppARGB);
  if (!bitmap) return {};
  {
    RefPtr<IGraphics> graphics = NewGraphicsFromImage(bitmap.get());
    if (!graphics) return {};
    graphics->SetInterpolationMode(InterpolationModeHighQualityBicubic);
    graphics->Clear(TGpColor{plateColor});
    const INT offset = (size - foundSize) / 2;
    graphics->DrawImage(logo.get(), offset, offset, foundSize, foundSize);
  }
  return bitmap->CreateHICON();
}

ImmersiveIcons RenderImmersiveIcons(IPackageResourceMap* map, IPackageResourceCandidateMap* candidateMap,
                                    IPackageResourceContext* context, const std::wstring& logoName,
                                    std::uint32_t tileColor, const std::vector<int>& sizes,
                                    const ImmersiveIconOptions* options) {
  ImmersiveIcons icons(sizes.size(), nullptr);
  // One start of GDI+ for all sizes, when nobody in the process holds it started.
  gdiplus::GdiplusSession session;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const int size = sizes[i];
    Asset asset;
    if (size <= 0 || !SelectLogo(map, candidateMap, context, logoName, size, options, asset)) continue;
    // A logo of the full size stands on its own; a smaller one sits on the opaque tile.
    const std::uint32_t plate = asset.size == size ? 0 : SwapRedBlue(tileColor | 0xFF000000u);
    icons[i] = RenderLogoIcon(asset.path, size, asset.size, plate).release();
  }
  FillWithDefault(icons);
  return icons;
}

ImmersiveIcons GetImmersiveAppIconFromStore(IPropertyStore* store, const std::vector<int>& sizes,
                                            const ImmersiveIconOptions* options) {
  ImmersiveIcons none(sizes.size(), nullptr);
  if (!store) {
    FillWithDefault(none);
    return none;
  }
  win::ComPtr<IPackageResourceManager> manager;
  if (FAILED(::CoCreateInstance(kClsidResourceManager, nullptr, CLSCTX_INPROC_SERVER, kIidResourceManager,
                                manager.put_void())) ||
      !manager) {
    return none;
  }
  std::wstring package, folder;
  if (ReadText(store, kPKeyPackageName, package)) {
    if (FAILED(manager->InitializeForPackage(package.c_str()))) return none;
  } else if (ReadText(store, kPKeyPackageFolder, folder)) {
    if (FAILED(manager->InitializeForFile((folder + L"\\Resources.pri").c_str()))) return none;
  }

  std::wstring logoName;
  ULONG tileColor = 0;
  if (!ReadText(store, kPKeyLogoResource, logoName) ||
      FAILED(PropertyStoreGetUInt32(store, kPKeyTileBackgroundColor, &tileColor))) {
    FillWithDefault(none);
    return none;
  }
  win::ComPtr<IPackageResourceMap> map;
  win::ComPtr<IPackageResourceContext> context;
  if (FAILED(manager->GetMainResourceMap(kIidResourceMap, map.put_void())) || !map ||
      FAILED(manager->GetDefaultContext(kIidResourceContext, context.put_void())) || !context) {
    return none;
  }
  auto candidateMap = map.as<IPackageResourceCandidateMap>(kIidResourceCandidateMap);
  if (candidateMap) logoName = L"Files\\" + logoName;
  return RenderImmersiveIcons(map.get(), candidateMap.get(), context.get(), logoName, tileColor, sizes, options);
}

ImmersiveIcons GetImmersiveAppIcon(HWND window, const std::vector<int>& sizes, const ImmersiveIconOptions* options) {
  win::ComPtr<IPropertyStore> store = GetWindowAppPropertyStore(window);
  return GetImmersiveAppIconFromStore(store.get(), sizes, options);
}

}  // namespace cadrelle
