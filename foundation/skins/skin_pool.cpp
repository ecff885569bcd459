#include "foundation/skins/skin_pool.h"

#include <cwctype>

#include "foundation/icons/icon_images.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"

namespace cadrelle {

namespace {

std::unique_ptr<TSkinManagerPool>& Pool() {
  static std::unique_ptr<TSkinManagerPool> pool;
  return pool;
}

bool SameNameW(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  return true;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

HICON SilhouetteIcon(HICON icon) {
  // Drawn over magenta: what is still magenta was transparent, everything else turns white.
  Pixels32 pixels;
  if (!DrawIconPixels(icon, RGB(255, 0, 255), pixels)) return nullptr;
  for (std::uint32_t& pixel : pixels.argb) pixel = (pixel & 0xFFFFFF) == 0xFF00FF ? 0 : 0xFFFFFFFF;
  win::Bitmap bitmap(CreateDib32(pixels));
  if (!bitmap) return nullptr;
  int width = pixels.width;
  int height = pixels.height;
  return IconFromBitmapHandle(bitmap.get(), nullptr, width, -1, height);
}

void TCenterSkinManager::LoadSkinFile(const std::wstring& name) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  TSkinManager::LoadSkinFile(name);
  if (!InInclude()) BuildSkinText();
}

std::string TCenterSkinManager::GetSkinText() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  return skinText_;
}

void TCenterSkinManager::BuildSkinText() {
  const bool desaturate = (OptionFlags() & kDesaturateInWin10) && IsWindows10OrLater();
  const bool inverted = (OptionFlags() & kUseInvertedIcons) != 0;
  std::string text;
  if (desaturate) {
    AppendPackedValue(text, "skin_options");
    AppendPackedValue(text, "desaturated_icons");
  }
  std::vector<win::Icon> seconds;
  const std::vector<std::pair<std::string, std::string>> sources = Sources();
  for (const auto& [name, source] : sources) {
    const TSkinIcon* icon = LoadIcon(name, nullptr, 2);
    if (!icon || !icon->Handle()) continue;
    HICON main = icon->Handle();
    HICON second = nullptr;
    int width = icon->width;
    int height = icon->height;
    const int margin = icon->margin;
    if (Upper(name).find("CAPTIONBUTTONBACKGROUND") == std::string::npos) {
      if (inverted) {
        seconds.emplace_back(InvertIconColors(main));
        second = seconds.back().get();
      }
      if (desaturate) {
        if (HICON silhouette = SilhouetteIcon(main)) {
          AddIcon(name, silhouette, margin, height, width);  // replaces (and destroys) the old one
          main = silhouette;
        }
      }
    }
    AppendPackedValue(text, Upper(name));
    AppendPackedValue(text, PackValues({static_cast<std::int32_t>(PackedHandle(main)), width, height, margin,
                                        static_cast<std::int32_t>(PackedHandle(second))}));
  }
  secondIcons_ = std::move(seconds);
  skinText_ = std::move(text);
}

TSkinManagerPool::TSkinManagerPool(std::wstring programFolder, HMODULE resources)
    : programFolder_(std::move(programFolder)), resources_(resources) {
  GetManager(L"");
}

TSkinManagerPool::~TSkinManagerPool() = default;

TCenterSkinManager& TSkinManagerPool::GetManager(const std::wstring& name) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  for (Entry& entry : managers_)
    if (SameNameW(entry.name, name)) return *entry.manager;
  auto manager = std::make_unique<TCenterSkinManager>(programFolder_, resources_);
  manager->LoadSkin(name);
  managers_.push_back({name, std::move(manager)});
  return *managers_.back().manager;
}

std::string TSkinManagerPool::GetSkinsText() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  std::string text;
  for (Entry& entry : managers_) {
    AppendPackedValue(text, WideToAnsi(entry.name));
    AppendPackedValue(text, entry.manager->GetSkinText());
  }
  return text;
}

void TSkinManagerPool::ReloadAll() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  for (Entry& entry : managers_) entry.manager->ReloadSkin();
}

std::size_t TSkinManagerPool::Count() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return managers_.size();
}

TSkinManagerPool* CenterSkinPool() noexcept { return Pool().get(); }

void CreateCenterSkinPool() {
  Pool() = std::make_unique<TSkinManagerPool>();
  SetGlobalSkinManager(&Pool()->DefaultManager());
}

void DestroyCenterSkinPool() {
  SetGlobalSkinManager(nullptr);
  Pool().reset();
}

}  // namespace cadrelle
