#pragma once
// Caption-button skins: a skin description "skin.xml" in a container (a "res:" archive of the
// program, a folder, a zip file, or the folder of a "skin.xml" path) names one image per
// button kind and the backgrounds of the buttons' states. The manager loads a skin over the
// system's default one, fits the backgrounds to the running system's caption-button sizes and
// answers images by name (case ignored).
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/win/unique_handle.h"

namespace cadrelle {

class TResourceReader;
class IXmlElement;

struct TSkinIcon {
  win::Icon icon;  // none for an image that could not be read
  int width = 0;
  int height = 0;
  int margin = 2;
  HICON Handle() const noexcept { return icon.get(); }
  std::unique_ptr<TSkinIcon> Clone() const;
};

class TSkinManager {
 public:
  static constexpr std::uint8_t kUseInvertedIcons = 1;
  static constexpr std::uint8_t kDesaturateInWin10 = 2;
  // Includes deeper than this are not followed (a skin that includes itself).
  static constexpr int kMaxIncludeDepth = 8;
  // Entries larger than this are not read (skin descriptions and images are small).
  static constexpr std::int64_t kMaxEntrySize = 4 << 20;

  // programFolder: where relative skin paths and the "skins" folder are found (the running
  // program's folder when empty); resources: the module that carries the built-in skins.
  explicit TSkinManager(std::wstring programFolder = {}, HMODULE resources = nullptr);
  TSkinManager(const TSkinManager&) = delete;
  TSkinManager& operator=(const TSkinManager&) = delete;
  virtual ~TSkinManager();

  // The default skin of the running system, then the named one over it.
  void LoadSkin(const std::wstring& name);
  void ReloadSkin() { LoadSkin(currentSkinName_); }
  // The image of the name, or null; it stays the manager's until the next load.
  const TSkinIcon* GetIcon(std::string_view name);
  bool SkinExists(const std::wstring& name);

  // Loads one skin over what is loaded (includes first, then its own buttons).
  virtual void LoadSkinFile(const std::wstring& name);
  // The container of a skin name: a container path, "res:<name>" or "res:DefaultSkin".
  std::wstring ResolveSkinSource(const std::wstring& name);
  void LoadSkinDescription(std::string_view text, TResourceReader& container);
  const TSkinIcon* LoadIcon(std::string_view name, TResourceReader* container, int margin);
  void AddIcon(std::string_view name, HICON icon, int margin, int height, int width);
  void RemoveIcon(std::string_view name);
  void Clear();

  // The registered image names with their sources, in registration order.
  const std::vector<std::pair<std::string, std::string>>& Sources() const noexcept { return sources_; }
  std::uint8_t OptionFlags() const noexcept { return optionFlags_; }
  const std::wstring& CurrentSkinName() const noexcept { return currentSkinName_; }
  SIZE NormalInnerSize() const noexcept { return normalSize_; }
  SIZE SmallInnerSize() const noexcept { return smallSize_; }

  // The system's Windows 10 switch decided by the caller: tests, and the hook library, which
  // follows the center's published choice of desaturated icons whatever its host is told.
  void SetWindows10(bool on) noexcept { windows10Override_ = on ? 1 : 0; }

 protected:
  bool IsWindows10OrLater() const noexcept;
  // True while an included skin loads.
  bool InInclude() const noexcept { return includeDepth_ > 0; }
  std::recursive_mutex& Lock() noexcept { return lock_; }

 private:
  void ParseSkinXml(IXmlElement& root, TResourceReader& container);
  void RegisterSource(const std::string& name, const std::string& source);
  void DropImage(std::string_view name);
  HBITMAP FitCaptionButtonBitmap(std::string_view name, HBITMAP bitmap, int margin);
  void BuildSystemCaptionButtons();
  std::wstring Absolute(const std::wstring& path) const;

  std::wstring programFolder_;
  HMODULE resources_;
  std::recursive_mutex lock_;
  std::map<std::string, std::unique_ptr<TSkinIcon>> icons_;  // upper-cased names
  std::vector<std::pair<std::string, std::string>> sources_;
  std::wstring currentSkinName_;
  SIZE normalSize_{};
  SIZE smallSize_{};
  std::unique_ptr<TSkinIcon> systemBackgrounds_[10];
  std::uint8_t optionFlags_ = 0;
  int includeDepth_ = 0;
  int windows10Override_ = -1;
};

// The path names a "skin.xml" file, or a container (folder, zip, "res:" archive) whose
// "skin.xml" is not empty. False on any error.
bool IsSkinContainer(const std::wstring& path, HMODULE resources = nullptr);

// The process's default manager (the one icon descriptions of type "skin" read); null until
// one is set. The setter does not take ownership.
TSkinManager* GlobalSkinManager() noexcept;
void SetGlobalSkinManager(TSkinManager* manager) noexcept;
// The global manager; in a program that set none, one of the program's own folder and
// resources, made on first use and set as the global one (the configuration program's).
TSkinManager& ProgramSkinManager();

}  // namespace cadrelle
