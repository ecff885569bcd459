#include "extension/captionbuttons/local_skin_images.h"

#include <vector>

#include "foundation/icons/icon_images.h"
#include "support/os/library_thread.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "support/win/critical_section.h"
#include "support/windows/process_path.h"

namespace cadrelle::hook {
namespace {

bool IsRemotePath(const std::wstring& name) {
  return name.size() >= 2 && (name[0] == L'\\' || name[0] == L'/') && (name[1] == L'\\' || name[1] == L'/');
}

struct Entry {
  std::string name;
  bool desaturated;
  RefPtr<TLocalSkinImages> images;
};

win::CriticalSection g_lock;
std::vector<Entry> g_skins;

}  // namespace

TLocalSkinImages::TLocalSkinImages(const std::string& skinName, bool desaturated, HMODULE resources,
                                   const std::wstring& programFolder)
    : manager_(programFolder, resources), images_(MakeRef<TIconManager>(skinName)) {
  manager_.SetWindows10(desaturated);
  const std::wstring name = AnsiToWide(skinName);
  try {
    manager_.LoadSkin(IsRemotePath(name) ? std::wstring() : name);
  } catch (...) {
    // A skin that does not load leaves what loaded before it (at least nothing).
  }
  images_->LoadFromString(manager_.GetSkinText(), 0);
}

const TManagedIcon* TLocalSkinImages::Find(std::string_view name) const noexcept {
  const TManagedIcon* icon = images_->GetIcon(name);
  return IsValid(icon) ? icon : nullptr;
}

RefPtr<TLocalSkinImages> LocalSkinImages(const std::string& skinName, bool desaturated) {
  win::CriticalSectionLock lock(g_lock);
  for (const Entry& entry : g_skins)
    if (entry.desaturated == desaturated && SameTextAscii(entry.name, skinName)) return entry.images;
  // Loaded under the lock: a second thread asking for the same skin waits for this load.
  const HMODULE module = LibraryModule();
  RefPtr<TLocalSkinImages> images = MakeRef<TLocalSkinImages>(skinName, desaturated, module, ModuleFolder(module));
  g_skins.push_back({skinName, desaturated, images});
  return images;
}

bool IsIconUsable(HICON icon) noexcept {
  try {
    return icon && IconSize(icon).cx > 0;
  } catch (...) {
    return false;
  }
}

}  // namespace cadrelle::hook
