#pragma once
// The center's skins: one manager per skin name, each turning its skin into a descriptor that
// the published rules carry to the hook libraries. A descriptor is a packed value list of
// (name, value) text pairs: first ("skin_options", "desaturated_icons") when the skin asks for
// desaturation on Windows 10 and later, then per loadable image (upper-cased name, packed icon
// record: icon handle, width, height, margin, second icon handle or 0). Icon handles are
// valid in every process of the session on Windows, so the hook libraries draw from them
// without loading the skin.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/skins/skin_manager.h"

namespace cadrelle {

class TCenterSkinManager : public TSkinManager {
 public:
  using TSkinManager::TSkinManager;
  // After every load, the descriptor is built again.
  void LoadSkinFile(const std::wstring& name) override;
  std::string GetSkinText();

 private:
  void BuildSkinText();

  std::string skinText_;
  std::vector<win::Icon> secondIcons_;  // the inverted copies the descriptor names
};

// An icon of the same size whose opaque pixels are white and the rest transparent.
HICON SilhouetteIcon(HICON icon);

class TSkinManagerPool {
 public:
  explicit TSkinManagerPool(std::wstring programFolder = {}, HMODULE resources = nullptr);
  TSkinManagerPool(const TSkinManagerPool&) = delete;
  TSkinManagerPool& operator=(const TSkinManagerPool&) = delete;
  ~TSkinManagerPool();

  // The manager of the name (case ignored), made and loaded when missing.
  TCenterSkinManager& GetManager(const std::wstring& name);
  TCenterSkinManager& DefaultManager() { return GetManager(L""); }
  // Every manager's (name, descriptor) pair in pool order; the default manager's name empty.
  std::string GetSkinsText();
  void ReloadAll();
  std::size_t Count();

 private:
  struct Entry {
    std::wstring name;
    std::unique_ptr<TCenterSkinManager> manager;
  };
  std::wstring programFolder_;
  HMODULE resources_;
  std::recursive_mutex lock_;
  std::vector<Entry> managers_;
};

// The process's pool (the center makes it at start and removes it at the end); null outside
// the center.
TSkinManagerPool* CenterSkinPool() noexcept;
void CreateCenterSkinPool();
void DestroyCenterSkinPool();

}  // namespace cadrelle
