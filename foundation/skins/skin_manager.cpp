#include "foundation/skins/skin_manager.h"

#include <algorithm>
#include <cwctype>

#include "foundation/icons/icon_descriptions.h"
#include "foundation/icons/icon_images.h"
#include "foundation/integration/msstyles.h"
#include "foundation/log/event_log.h"
#include "foundation/storage/resource_reader.h"
#include "foundation/xml/xml_dom.h"
#include "support/os/theme_bindings.h"
#include "support/os/version_flags.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "support/win/scoped_dc.h"
#include "support/windows/process_path.h"
#include "support/windows/window_geometry.h"
#include "support/windows/window_services.h"

namespace cadrelle {

namespace {

constexpr std::string_view kBackground = "CAPTIONBUTTONBACKGROUND";
constexpr const char* kStateNames[5] = {"CAPTIONBUTTONBACKGROUND", "CAPTIONBUTTONBACKGROUND_HOT",
                                        "CAPTIONBUTTONBACKGROUND_DOWN", "CAPTIONBUTTONBACKGROUND_INACTIVE",
                                        "CAPTIONBUTTONBACKGROUND_INACTIVE_HOT"};
constexpr int kStateFrames[5] = {0, 1, 2, 4, 5};
constexpr std::uint32_t kGreen = 0x0000FF00;

TSkinManager*& GlobalManager() {
  static TSkinManager* manager = nullptr;
  return manager;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
  return true;
}

std::wstring LowerW(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int ParseMargin(const std::string& text) {
  if (text.empty() || text.size() > 6) return 2;
  int value = 0;
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return 2;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 2;
    value = value * 10 + (text[i] - '0');
  }
  return text[0] == '-' ? -value : value;
}

// Nine pieces with a 2-pixel frame: corners unscaled, edges along their length, the centre
// both ways. `keyOf` gives for a target pixel the source piece's key (or none) so that the
// caller can tell which pixels stay clear.
Pixels32 NinePieces(const Pixels32& source, int width, int height, bool keyed) {
  Pixels32 target;
  target.width = width;
  target.height = height;
  target.argb.assign(static_cast<std::size_t>(width) * height, keyed ? kGreen : 0);
  const int sw = source.width;
  const int sh = source.height;
  const int frame = 2;
  auto sourceCoord = [frame](int t, int targetSize, int sourceSize) {
    if (t < frame || sourceSize <= 2 * frame || targetSize <= 2 * frame) return std::min(t, sourceSize - 1);
    if (t >= targetSize - frame) return sourceSize - (targetSize - t);
    const int inner = targetSize - 2 * frame;
    const int sourceInner = sourceSize - 2 * frame;
    return frame + (t - frame) * sourceInner / inner;
  };
  auto piece = [frame](int t, int size) { return t < frame ? 0 : t >= size - frame ? 2 : 1; };
  const std::uint32_t topLeft = source.At(0, 0) & 0xFFFFFF;
  const std::uint32_t topRight = source.At(sw - 1, 0) & 0xFFFFFF;
  const std::uint32_t bottomLeft = source.At(0, sh - 1) & 0xFFFFFF;
  const std::uint32_t bottomRight = source.At(sw - 1, sh - 1) & 0xFFFFFF;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = source.At(std::max(0, sourceCoord(x, width, sw)), std::max(0, sourceCoord(y, height, sh)));
      std::uint32_t& out = target.argb[static_cast<std::size_t>(y) * width + x];
      if (!keyed) {
        out = pixel;
        continue;
      }
      // Each piece is copied with its own key colour: the corner pixel it shares.
      const int px = piece(x, width);
      const int py = piece(y, height);
      std::uint32_t key = kGreen;
      if (px == 0 && py != 2) key = topLeft;          // top-left corner and left edge
      else if (px == 2 && py != 0) key = bottomRight;  // bottom-right corner and right edge
      else if (py == 0 && px == 2) key = topRight;     // top-right corner
      else if (py == 0) key = topRight;                // top edge
      else if (py == 2) key = bottomLeft;              // bottom-left corner and bottom edge
      if (px == 1 && py == 1) key = kGreen;
      out = (pixel & 0xFFFFFF) == key ? kGreen : (pixel & 0xFFFFFF);
    }
  return target;
}

int BitsPerPixel(HBITMAP bitmap) {
  BITMAP info{};
  return bitmap && ::GetObjectW(bitmap, sizeof(info), &info) ? info.bmBitsPixel : 0;
}

// An icon file's first image.
HICON IconFromIcoBytes(const std::string& bytes, int& width, int& height) {
  if (bytes.size() < 22) return nullptr;
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
  if (u16(0) != 0 || u16(2) != 1 || u16(4) == 0) return nullptr;
  const std::size_t size = u32(6 + 8);
  const std::size_t offset = u32(6 + 12);
  if (offset >= bytes.size() || size > bytes.size() - offset || size < 40) return nullptr;
  HICON icon = ::CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<char*>(bytes.data() + offset)),
                                          static_cast<DWORD>(size), TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
  const SIZE iconSize = IconSize(icon);
  width = iconSize.cx;
  height = iconSize.cy;
  return icon;
}

HBITMAP ReadBitmapEntry(TResourceReader& container, const std::string& entry) {
  const std::wstring name = AnsiToWide(entry);
  const std::int64_t size = container.GetFileSize(name);
  if (size <= 0 || size > TSkinManager::kMaxEntrySize) return nullptr;
  return BitmapFromBmpBytes(container.ReadFileAsString(name));
}

}  // namespace

std::unique_ptr<TSkinIcon> TSkinIcon::Clone() const {
  auto copy = std::make_unique<TSkinIcon>();
  if (icon) copy->icon.reset(::CopyIcon(icon.get()));
  copy->width = width;
  copy->height = height;
  copy->margin = margin;
  return copy;
}

TSkinManager* GlobalSkinManager() noexcept { return GlobalManager(); }

TSkinManager& ProgramSkinManager() {
  if (TSkinManager* global = GlobalManager()) return *global;
  static TSkinManager own;
  SetGlobalSkinManager(&own);
  return own;
}

void SetGlobalSkinManager(TSkinManager* manager) noexcept {
  GlobalManager() = manager;
  SetSkinIconLookup(manager ? +[](std::string_view name) -> HICON {
    TSkinManager* global = GlobalManager();
    const TSkinIcon* icon = global ? global->GetIcon(name) : nullptr;
    return icon ? icon->Handle() : nullptr;
  }
                            : nullptr);
}

bool IsSkinContainer(const std::wstring& path, HMODULE resources) {
  try {
    if (path.empty()) return false;
    if (LowerW(path).find(L"skin.xml") != std::wstring::npos && FileExists(path)) return true;
    TResourceReader reader(path, resources);
    if (reader.GetMode() == TResourceReader::kNothing) return false;
    return reader.GetFileSize(L"skin.xml") > 0;
  } catch (...) {
    return false;
  }
}

TSkinManager::TSkinManager(std::wstring programFolder, HMODULE resources)
    : programFolder_(programFolder.empty() ? ModuleFolder(nullptr) : std::move(programFolder)), resources_(resources) {
  if (!programFolder_.empty() && programFolder_.back() != L'\\') programFolder_ += L'\\';
}

TSkinManager::~TSkinManager() {
  if (GlobalManager() == this) SetGlobalSkinManager(nullptr);
}

bool TSkinManager::IsWindows10OrLater() const noexcept {
  return windows10Override_ >= 0 ? windows10Override_ == 1 : OSFlags().IsWin10OrGreater;
}

std::wstring TSkinManager::Absolute(const std::wstring& path) const {
  // Relative paths are read against the program folder; the process's current directory is
  // never changed (other threads resolve paths meanwhile).
  if (path.empty() || StartsWithNoCase(path, L"res:")) return path;
  if ((path.size() > 1 && path[1] == L':') || (path.size() > 1 && path[0] == L'\\' && path[1] == L'\\')) return path;
  if (!path.empty() && (path[0] == L'\\' || path[0] == L'/')) return path;
  return programFolder_ + path;
}

void TSkinManager::Clear() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  icons_.clear();
  sources_.clear();
  for (auto& slot : systemBackgrounds_) slot.reset();
  optionFlags_ = 0;
}

void TSkinManager::LoadSkin(const std::wstring& name) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  Clear();
  normalSize_ = GetCaptionButtonInnerSize(true);
  smallSize_ = GetSmallCaptionButtonInnerSize();
  if (ThemesAvailable() && ThemeApi().IsThemeActive && ThemeApi().IsThemeActive()) BuildSystemCaptionButtons();
  const std::wstring wanted = name;
  LoadSkinFile(L"");
  if (!wanted.empty()) {
    optionFlags_ = 0;
    LoadSkinFile(wanted);
  }
}

const TSkinIcon* TSkinManager::GetIcon(std::string_view name) { return LoadIcon(name, nullptr, 2); }

bool TSkinManager::SkinExists(const std::wstring& name) {
  if (name.empty() || name == L"DefaultSkin" || name == L"res:DefaultSkin") return true;
  return ResolveSkinSource(name) != L"res:DefaultSkin";
}

std::wstring TSkinManager::ResolveSkinSource(const std::wstring& name) {
  std::wstring base;
  std::vector<std::wstring> suffixes{L""};
  if (!name.empty()) {
    if (IsSkinContainer(Absolute(name), resources_)) return Absolute(name);
    base = name;
  } else {
    std::wstring style;
    std::wstring colour;
    if (!GetVisualStyleName(style, colour) || style.empty()) return L"res:DefaultSkin";
    for (wchar_t c : style) {
      if (c == L'(' || c == L')' || c == L'-') continue;
      base += c == L' ' ? L'_' : c;
    }
    for (std::size_t at; (at = base.find(L"__")) != std::wstring::npos;) base.erase(at, 1);
    const unsigned major = GetWindowsMajorVersion();
    for (int minor = static_cast<int>(GetWindowsMinorVersion()); minor >= 0; --minor)
      suffixes.push_back(L"_" + colour + L"_" + std::to_wstring(major) + std::to_wstring(minor));
    suffixes.push_back(L"_" + colour);
    suffixes.push_back(L"");
  }
  for (const std::wstring& suffix : suffixes) {
    const std::wstring resource = L"res:" + base + suffix;
    if (IsSkinContainer(resource, resources_)) return resource;
    const std::wstring folder = programFolder_ + L"skins\\" + base + suffix;
    if (IsSkinContainer(folder, resources_)) return folder;
  }
  return L"res:DefaultSkin";
}

void TSkinManager::LoadSkinFile(const std::wstring& name) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  currentSkinName_ = name;
  std::wstring container = ResolveSkinSource(name);
  std::wstring entry = L"skin.xml";
  // A path to a "skin.xml" file: its folder is the container.
  if (!StartsWithNoCase(container, L"res:") && FileExists(container)) {
    TResourceReader archive(container, resources_);
    if (archive.GetMode() != TResourceReader::kZip) {
      const std::size_t slash = container.find_last_of(L"\\/");
      entry = container.substr(slash + 1);
      container = container.substr(0, slash + 1);
    }
  }
  try {
    TResourceReader reader(container, resources_);
    const std::int64_t size = reader.GetFileSize(entry);
    if (size <= 0 || size > kMaxEntrySize) return;
    const std::string text = reader.ReadFileAsString(entry);
    if (!text.empty()) LoadSkinDescription(text, reader);
  } catch (...) {
    // A description that does not parse leaves what was loaded before.
  }
}

void TSkinManager::LoadSkinDescription(std::string_view text, TResourceReader& container) {
  RefPtr<IXmlDocument> document = CreateXmlDoc();
  document->LoadXml(text);
  RefPtr<IXmlElement> root = document->GetDocumentElement();
  if (root) ParseSkinXml(*root, container);
}

void TSkinManager::ParseSkinXml(IXmlElement& root, TResourceReader& container) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const std::wstring savedName = currentSkinName_;
  IXmlNodeList* children = root.ChildList();
  const int count = children ? children->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    IXmlNode* child = (*children)[static_cast<std::size_t>(i)];
    if (child->GetNodeType() != XmlNodeType::Element || child->GetNodeName() != "include") continue;
    const std::wstring included = AnsiToWide(child->GetText());
    if (includeDepth_ >= kMaxIncludeDepth) {
      AppendInitErrorLogItems({"ControlCenter", "SkinManager", "IncludeTooDeep", WideToAnsi(included)});
      continue;
    }
    ++includeDepth_;
    try {
      LoadSkinFile(included);
    } catch (...) {
    }
    --includeDepth_;
  }
  currentSkinName_ = savedName;
  for (int i = 0; i < count; ++i) {
    IXmlNode* child = (*children)[static_cast<std::size_t>(i)];
    if (child->GetNodeType() != XmlNodeType::Element || child->GetNodeName() != "option") continue;
    const std::string option = child->GetText();
    if (SameTextAscii(option, "use_inverted_icons")) optionFlags_ |= kUseInvertedIcons;
    if (SameTextAscii(option, "desaturate_in_win10") && IsWindows10OrLater()) optionFlags_ |= kDesaturateInWin10;
  }
  RefPtr<IXmlElement> captionButtons = root.FindChildElement("caption_buttons");
  RefPtr<IXmlElement> buttons = captionButtons ? captionButtons->FindChildElement("buttons") : nullptr;
  if (!buttons) return;
  IXmlNodeList* list = buttons->ChildList();
  const int buttonCount = list ? list->GetCount() : 0;
  for (int i = 0; i < buttonCount; ++i) {
    IXmlNode* node = (*list)[static_cast<std::size_t>(i)];
    if (node->GetNodeType() != XmlNodeType::Element || node->GetNodeName() != "button") continue;
    auto& button = static_cast<IXmlElement&>(*node);
    const std::string name = button.GetAttr("name");
    if (name.empty()) continue;
    const int margin = ParseMargin(button.GetAttr("margins", "2"));
    const std::string source = button.GetText();
    DropImage(name);
    const std::string upper = Upper(name);
    if (source == "-system-" && ThemesAvailable()) {
      for (int state = 0; state < 5; ++state) {
        if (upper != kStateNames[state]) continue;
        if (!systemBackgrounds_[state] || !systemBackgrounds_[5 + state]) break;
        RegisterSource(name, source);
        icons_[upper] = systemBackgrounds_[state]->Clone();
        DropImage(name + "_SMALL");
        RegisterSource(name + "_SMALL", source);
        icons_[upper + "_SMALL"] = systemBackgrounds_[5 + state]->Clone();
      }
      continue;
    }
    RegisterSource(name, source);
    LoadIcon(name, &container, margin);
    if (upper.rfind(kBackground, 0) == 0 && !Contains(upper, "_SMALL")) {
      DropImage(name + "_SMALL");
      RegisterSource(name + "_SMALL", source);
      LoadIcon(name + "_SMALL", &container, margin);
    }
  }
}

void TSkinManager::RegisterSource(const std::string& name, const std::string& source) {
  sources_.emplace_back(name, source);
}

void TSkinManager::DropImage(std::string_view name) {
  const std::string upper = Upper(name);
  icons_.erase(upper);
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                [&](const auto& entry) { return Upper(entry.first) == upper; }),
                 sources_.end());
}

void TSkinManager::AddIcon(std::string_view name, HICON icon, int margin, int height, int width) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  auto entry = std::make_unique<TSkinIcon>();
  entry->icon.reset(icon);
  entry->margin = margin;
  entry->height = height;
  entry->width = width;
  icons_[Upper(name)] = std::move(entry);
}

void TSkinManager::RemoveIcon(std::string_view name) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  icons_.erase(Upper(name));
}

const TSkinIcon* TSkinManager::LoadIcon(std::string_view name, TResourceReader* container, int margin) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const std::string upper = Upper(name);
  if (auto found = icons_.find(upper); found != icons_.end()) return found->second.get();
  auto source = std::find_if(sources_.begin(), sources_.end(),
                             [&](const auto& entry) { return Upper(entry.first) == upper; });
  if (source == sources_.end()) return nullptr;
  const std::string text = source->second;
  auto entry = std::make_unique<TSkinIcon>();
  entry->margin = margin;
  try {
    const bool fromResource = text.size() > 4 && SameTextAscii(text.substr(0, 4), "res:");
    if (Contains(Upper(text), ".ICO")) {
      if (fromResource) {
        HICON loaded = static_cast<HICON>(::LoadImageW(resources_ ? resources_ : ::GetModuleHandleW(nullptr),
                                                       AnsiToWide(text.substr(4)).c_str(), IMAGE_ICON, 0, 0, 0));
        entry->icon.reset(loaded);
        const SIZE size = IconSize(loaded);
        entry->width = size.cx;
        entry->height = size.cy;
      } else if (container) {
        const std::wstring file = AnsiToWide(text);
        const std::int64_t size = container->GetFileSize(file);
        if (size > 0 && size <= kMaxEntrySize)
          entry->icon.reset(IconFromIcoBytes(container->ReadFileAsString(file), entry->width, entry->height));
      }
    } else if (text != "-system-" && !text.empty()) {
      win::Bitmap bitmap(
          fromResource ? static_cast<HBITMAP>(::LoadImageW(resources_ ? resources_ : ::GetModuleHandleW(nullptr),
                                                           AnsiToWide(text.substr(4)).c_str(), IMAGE_BITMAP, 0, 0,
                                                           LR_CREATEDIBSECTION))
          : container  ? ReadBitmapEntry(*container, text)
                       : nullptr);
      if (bitmap) {
        const bool alpha = BitsPerPixel(bitmap.get()) == 32;
        win::Bitmap fitted(FitCaptionButtonBitmap(name, bitmap.get(), margin));
        HBITMAP use = fitted ? fitted.get() : bitmap.get();
        BITMAP info{};
        ::GetObjectW(use, sizeof(info), &info);
        int width = 0;
        int height = 0;
        entry->icon.reset(alpha ? IconFromBitmapHandle(use, nullptr, width, -1, height)
                                : CreateIconFromBitmap(use, width, height, -1, kBottomLeftTransparent));
        entry->width = info.bmWidth;
        entry->height = info.bmHeight;
      }
    }
  } catch (...) {
    entry->icon.reset();
  }
  if (!entry->icon) entry->width = entry->height = 0;
  TSkinIcon* result = entry.get();
  icons_[upper] = std::move(entry);

  if (text != "-system-" && Contains(upper, kBackground) && !Contains(upper, "_TIGHT") && !Contains(upper, "_SMALL")) {
    std::string tight(name);
    const std::size_t dwm = tight.find("_DWM");
    if (dwm != std::string::npos)
      tight.insert(dwm, "_TIGHT");
    else
      tight += "_TIGHT";
    DropImage(tight);
    RegisterSource(tight, text);
    LoadIcon(tight, container, 2);
  }
  return result;
}

HBITMAP TSkinManager::FitCaptionButtonBitmap(std::string_view name, HBITMAP bitmap, int margin) {
  const std::string upper = Upper(name);
  if (upper.rfind(kBackground, 0) != 0) return nullptr;
  SIZE size = Contains(upper, "_SMALL") ? smallSize_ : normalSize_;
  size.cx += 4 - 2 * margin;
  size.cy += 4 - 2 * margin;
  const bool dwm = Contains(upper, "_DWM");
  const bool tight = Contains(upper, "_TIGHT");
  if (dwm) {
    size.cx += 4;
    size.cy += 4;
  }
  if (tight) size.cx = ::GetSystemMetrics(SM_CXSMSIZE) - (dwm ? 0 : margin);
  if (size.cx <= 0 || size.cy <= 0 || size.cx > 1024 || size.cy > 1024) return nullptr;
  Pixels32 source;
  if (!ReadPixels32(bitmap, source)) return nullptr;
  if (source.width == size.cx && source.height == size.cy) return nullptr;
  if (BitsPerPixel(bitmap) == 32) {
    Pixels32 target;
    if (dwm && !tight) {
      target.width = size.cx;
      target.height = size.cy;
      target.argb.resize(static_cast<std::size_t>(size.cx) * size.cy);
      for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
          target.argb[static_cast<std::size_t>(y) * size.cx + x] =
              source.At(x * source.width / size.cx, y * source.height / size.cy);
    } else {
      target = NinePieces(source, size.cx, size.cy, false);
    }
    return CreateDib32(target);
  }
  // Other formats: green shows where a piece's key colour was; green becomes the transparent
  // colour through the bottom-left pixel.
  Pixels32 target = NinePieces(source, size.cx, size.cy, true);
  target.argb[static_cast<std::size_t>(size.cy - 1) * size.cx] = kGreen;
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = size.cx;
  header.bmiHeader.biHeight = -size.cy;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP result = ::CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!result) return nullptr;
  header.bmiHeader.biBitCount = 32;
  win::WindowDc screen(nullptr);
  ::SetDIBits(screen.get(), result, 0, static_cast<UINT>(size.cy), target.argb.data(), &header, DIB_RGB_COLORS);
  return result;
}

void TSkinManager::BuildSystemCaptionButtons() {
  const auto& api = ThemeApi();
  if (!api.OpenThemeData || !api.CloseThemeData) return;
  const HTHEME theme = api.OpenThemeData(nullptr, L"window");
  if (!theme) return;
  win::Bitmap image(LoadThemeMinButtonBitmap(theme));
  api.CloseThemeData(theme);
  Pixels32 pixels;
  if (!image || !ReadPixels32(image.get(), pixels) || pixels.height < 8) return;
  const bool alpha = BitsPerPixel(image.get()) == 32;
  const int frameHeight = pixels.height / 8;
  const int tightWidth = ::GetSystemMetrics(SM_CXSMSIZE) - 2;
  const struct {
    SIZE size;
    const char* suffix;
  } sizes[3] = {{normalSize_, ""}, {smallSize_, "_SMALL"}, {{tightWidth, normalSize_.cy}, "_TIGHT"}};
  for (int s = 0; s < 3; ++s) {
    if (sizes[s].size.cx <= 0 || sizes[s].size.cy <= 0) continue;
    for (int state = 0; state < 5; ++state) {
      Pixels32 frame;
      frame.width = pixels.width;
      frame.height = frameHeight;
      const auto begin = pixels.argb.begin() + static_cast<std::ptrdiff_t>(kStateFrames[state]) * frameHeight * pixels.width;
      frame.argb.assign(begin, begin + static_cast<std::ptrdiff_t>(frameHeight) * pixels.width);
      Pixels32 fitted = NinePieces(frame, sizes[s].size.cx, sizes[s].size.cy, false);
      HICON icon = nullptr;
      if (alpha) {
        win::Bitmap bitmap(CreateDib32(fitted));
        int w = 0;
        int h = 0;
        icon = bitmap ? IconFromBitmapHandle(bitmap.get(), nullptr, w, -1, h) : nullptr;
      } else {
        icon = IconFromColourKey(fitted, RGB(255, 0, 255));
      }
      const std::string name = std::string(kStateNames[state]) + sizes[s].suffix;
      AddIcon(name, icon, 2, sizes[s].size.cy, sizes[s].size.cx);
      RegisterSource(name, "");
      if (s < 2) systemBackgrounds_[s * 5 + state] = icons_[Upper(name)]->Clone();
    }
  }
}

}  // namespace cadrelle
