#include "foundation/icons/icon_descriptions.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "foundation/base/shell_routines.h"
#include "foundation/icons/icon_images.h"
#include "foundation/icons/theme_part_icon.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

namespace {

struct CachedIcon {
  HICON icon = nullptr;
  bool owned = false;  // shared resource icons belong to the system
};

struct IconCache {
  std::mutex lock;
  std::unordered_map<std::string, CachedIcon> icons;
};

IconCache& Cache() {
  static IconCache cache;
  return cache;
}

std::string FoldAscii(std::string_view text) {
  std::string folded(text);
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return folded;
}

// The value of the first row of that name (ASCII case ignored), or empty.
std::string FirstValue(const TTwoArrayOfAnsiString& rows, std::string_view name) {
  std::string value;
  FindPairValue(rows, name, value);
  return value;
}

int ToInt(std::string_view text, int defaultValue) {
  if (text.empty()) return defaultValue;
  int sign = 1;
  std::size_t i = 0;
  if (text[0] == '-') {
    sign = -1;
    i = 1;
  }
  if (i == text.size()) return defaultValue;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9' || value > 1000000) return defaultValue;
    value = value * 10 + (text[i] - '0');
  }
  return static_cast<int>(sign * value);
}

// A resource name as FindResource takes it: "#12" is the number 12.
struct ResourceName {
  std::wstring text;
  LPCWSTR get() const {
    if (text.size() > 1 && text[0] == L'#') {
      const int id = ToInt(WideToAnsi(text.substr(1)), -1);
      if (id > 0 && id <= 0xFFFF) return MAKEINTRESOURCEW(id);
    }
    return text.c_str();
  }
};

HICON LoadResourceIcon(std::string_view name) {
  const ResourceName resource{AnsiToWide(name)};
  if (resource.text.empty()) return nullptr;
  return static_cast<HICON>(
      ::LoadImageW(::GetModuleHandleW(nullptr), resource.get(), IMAGE_ICON, 0, 0, LR_SHARED));
}

HICON LoadFileIcon(std::string_view path) {
  if (path.empty()) return nullptr;
  return static_cast<HICON>(
      ::LoadImageW(nullptr, AnsiToWide(path).c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

// A library reference: "\name=library,resource\width=..\height=..\index=.." or
// "library,resource" (without a resource: "#1").
struct LibraryReference {
  std::wstring library;
  ResourceName resource;
  int width = 0;
  int height = 0;
  int index = -1;
};

std::optional<LibraryReference> ParseLibraryReference(std::string_view value) {
  std::string name;
  LibraryReference reference;
  if (value.size() > 1 && value.front() == '\\') {
    TTwoArrayOfAnsiString rows;
    SplitNameValueList(value, rows, '\\', '=');
    if (!FindPairValue(rows, "name", name)) return std::nullopt;
    reference.width = ToInt(FirstValue(rows, "width"), 0);
    reference.height = ToInt(FirstValue(rows, "height"), 0);
    reference.index = ToInt(FirstValue(rows, "index"), -1);
  } else {
    name = RemoveOuterBraces(value);
  }
  const std::size_t comma = name.find(',');
  reference.library = AnsiToWide(name.substr(0, comma));
  reference.resource.text =
      comma == std::string::npos ? std::wstring(L"#1") : AnsiToWide(name.substr(comma + 1));
  if (reference.library.find(L'%') != std::wstring::npos) reference.library = ExpandEnvStr(reference.library);
  if (reference.library.empty() || reference.width < 0 || reference.height < 0) return std::nullopt;
  return reference;
}

// The library is only read as data.
win::Module LoadDataLibrary(const std::wstring& library) {
  win::Module module(::LoadLibraryExW(library.c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!module) module.reset(::LoadLibraryExW(library.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  return module;
}

HICON LoadLibraryIcon(std::string_view value) {
  const std::optional<LibraryReference> reference = ParseLibraryReference(value);
  if (!reference) return nullptr;
  win::Module module = LoadDataLibrary(reference->library);
  if (!module) return nullptr;
  // Not shared: the library is freed right after.
  return static_cast<HICON>(::LoadImageW(module.get(), reference->resource.get(), IMAGE_ICON, reference->width,
                                         reference->height, 0));
}

// An RCDATA resource read as a BMP file.
HBITMAP LoadRcDataBitmap(HMODULE module, LPCWSTR name) {
  HRSRC found = ::FindResourceW(module, name, MAKEINTRESOURCEW(10));
  if (!found) return nullptr;
  HGLOBAL loaded = ::LoadResource(module, found);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return nullptr;
  return BitmapFromBmpBytes(std::string_view(static_cast<const char*>(data), ::SizeofResource(module, found)));
}

HBITMAP LoadModuleBitmap(HMODULE module, LPCWSTR name) {
  if (auto bitmap = static_cast<HBITMAP>(::LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)))
    return bitmap;
  return LoadRcDataBitmap(module, name);
}

HICON IconOfBitmap(HBITMAP bitmap, int width, int height, int index) {
  win::Bitmap owned(bitmap);
  if (!owned) return nullptr;
  return CreateIconFromBitmap(owned.get(), width, height, index, kBottomLeftTransparent);
}

HICON LoadLibraryBitmap(std::string_view value) {
  const std::optional<LibraryReference> reference = ParseLibraryReference(value);
  if (!reference) return nullptr;
  win::Module module = LoadDataLibrary(reference->library);
  if (!module) return nullptr;
  return IconOfBitmap(LoadModuleBitmap(module.get(), reference->resource.get()), reference->width,
                      reference->height, reference->index);
}

HICON LoadBitmapFileIcon(std::string_view path) {
  if (path.empty()) return nullptr;
  return IconOfBitmap(static_cast<HBITMAP>(::LoadImageW(nullptr, AnsiToWide(path).c_str(), IMAGE_BITMAP, 0, 0,
                                                         LR_LOADFROMFILE | LR_CREATEDIBSECTION)),
                      0, 0, -1);
}

HICON LoadBitmapResourceIcon(std::string_view name) {
  const ResourceName resource{AnsiToWide(name)};
  if (resource.text.empty()) return nullptr;
  return IconOfBitmap(LoadModuleBitmap(::GetModuleHandleW(nullptr), resource.get()), 0, 0, -1);
}

// A "theme" value: "\\classname=..\\partid=..\\state=..", all three required and the two
// numbers integers; drawn at the small-icon size.
HICON LoadThemeIcon(std::string_view value, int size) {
  TTwoArrayOfAnsiString rows;
  SplitNameValueList(RemoveOuterBraces(value), rows, '\\', '=');
  std::string className, part, state;
  if (!FindPairValue(rows, "classname", className) || !FindPairValue(rows, "partid", part) ||
      !FindPairValue(rows, "state", state))
    return nullptr;
  constexpr int kNoNumber = -0x7FFFFFFF;
  const int partId = ToInt(part, kNoNumber);
  const int stateId = ToInt(state, kNoNumber);
  if (partId == kNoNumber || stateId == kNoNumber) return nullptr;
  return DrawThemePartIcon(AnsiToWide(className), partId, stateId, 96, size);
}

SkinIconLookup& SkinLookup() {
  static SkinIconLookup lookup = nullptr;
  return lookup;
}

// One loaded value: the icon and whether the cache must destroy it.
CachedIcon LoadValue(std::string_view type, std::string_view value) {
  if (SameTextAscii(type, "icoresource")) return {LoadResourceIcon(value), false};
  if (SameTextAscii(type, "icofile")) return {LoadFileIcon(value), true};
  if (SameTextAscii(type, "dllresource")) return {LoadLibraryIcon(value), true};
  if (SameTextAscii(type, "inline")) return {IconFromInlineHex(value), true};
  if (SameTextAscii(type, "bmpfile")) return {LoadBitmapFileIcon(value), true};
  if (SameTextAscii(type, "bmpresource")) return {LoadBitmapResourceIcon(value), true};
  if (SameTextAscii(type, "dllbitmap")) return {LoadLibraryBitmap(value), true};
  return {};
}

// ---------------------------------------------------------------------------- inline form

std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}
std::uint16_t U16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// One BMP file of an inline value, copied into aligned buffers for GDI.
struct BmpImage {
  std::vector<std::uint32_t> info;  // the info header and the colour table
  std::vector<std::uint32_t> bits;
  int width = 0;
  int height = 0;  // rows, whichever way they run
  std::size_t fileSize = 0;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// Every field the system will read is checked against the file's own size, and the file's
// size against the bytes there are.
std::optional<BmpImage> ReadBmp(const std::string& bytes, std::size_t at) {
  constexpr std::size_t kFileHeader = 14;
  if (bytes.size() < at || bytes.size() - at < kFileHeader + sizeof(BITMAPINFOHEADER))
    return std::nullopt;
  if (bytes[at] != 'B' || bytes[at + 1] != 'M') return std::nullopt;
  const std::size_t fileSize = U32(bytes, at + 2);
  const std::size_t bitsOffset = U32(bytes, at + 10);
  const std::size_t headerSize = U32(bytes, at + kFileHeader);
  if (fileSize > bytes.size() - at || headerSize < sizeof(BITMAPINFOHEADER) ||
      headerSize > 1024 || bitsOffset < kFileHeader + headerSize || bitsOffset > fileSize)
    return std::nullopt;
  const auto width = static_cast<std::int32_t>(U32(bytes, at + kFileHeader + 4));
  const auto height = static_cast<std::int32_t>(U32(bytes, at + kFileHeader + 8));
  const std::uint16_t planes = U16(bytes, at + kFileHeader + 12);
  const std::uint16_t bitCount = U16(bytes, at + kFileHeader + 14);
  const std::uint32_t compression = U32(bytes, at + kFileHeader + 16);
  const std::uint32_t colorsUsed = U32(bytes, at + kFileHeader + 32);
  const int rows = height < 0 ? -height : height;
  if (planes != 1 || width <= 0 || width > 1024 || rows == 0 || rows > 1024) return std::nullopt;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
      bitCount != 32)
    return std::nullopt;
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32)))
    return std::nullopt;
  std::size_t tableEntries = colorsUsed;
  if (bitCount <= 8 && (tableEntries == 0 || tableEntries > (1u << bitCount))) tableEntries = 1u << bitCount;
  if (compression == BI_BITFIELDS && headerSize == sizeof(BITMAPINFOHEADER)) tableEntries += 3;
  if (tableEntries > 256 + 3) return std::nullopt;
  const std::size_t infoSize = headerSize + tableEntries * 4;
  if (kFileHeader + infoSize > bitsOffset) return std::nullopt;
  const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
  const std::size_t bitsSize = stride * static_cast<std::size_t>(rows);
  if (bitsSize > fileSize - bitsOffset) return std::nullopt;

  BmpImage image;
  image.info.resize((infoSize + 3) / 4);
  std::memcpy(image.info.data(), bytes.data() + at + kFileHeader, infoSize);
  image.bits.resize((bitsSize + 3) / 4);
  std::memcpy(image.bits.data(), bytes.data() + at + bitsOffset, bitsSize);
  image.width = width;
  image.height = rows;
  image.fileSize = fileSize;
  return image;
}

std::string HexDigitsToBytes(std::string_view hex) {
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  int high = -1;
  for (char c : hex) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      continue;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<char>((high << 4) | digit));
      high = -1;
    }
  }
  return bytes;
}

}  // namespace

HBITMAP BitmapFromBmpBytes(std::string_view data) {
  const std::string bytes(data);
  const std::optional<BmpImage> image = ReadBmp(bytes, 0);
  if (!image) return nullptr;
  win::WindowDc screen(nullptr);
  if (!screen) return nullptr;
  void* bits = nullptr;
  win::Bitmap bitmap(::CreateDIBSection(screen.get(), image->Info(), DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return nullptr;
  if (::SetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(image->height), image->bits.data(),
                  image->Info(), DIB_RGB_COLORS) == 0)
    return nullptr;
  return bitmap.release();
}

void SetSkinIconLookup(SkinIconLookup lookup) { SkinLookup() = lookup; }

HICON IconFromInlineHex(std::string_view hex) {
  if (hex.size() > kMaxInlineIconText) return nullptr;
  const std::string bytes = HexDigitsToBytes(hex);
  const std::optional<BmpImage> colour = ReadBmp(bytes, 0);
  if (!colour) return nullptr;
  const std::optional<BmpImage> mask = ReadBmp(bytes, colour->fileSize);
  if (!mask || mask->width != colour->width || mask->height != colour->height) return nullptr;

  win::WindowDc screen(nullptr);
  if (!screen) return nullptr;
  void* colourBits = nullptr;
  win::Bitmap colourBitmap(::CreateDIBSection(screen.get(), colour->Info(), DIB_RGB_COLORS,
                                              &colourBits, nullptr, 0));
  if (!colourBitmap || !colourBits) return nullptr;
  if (::SetDIBits(screen.get(), colourBitmap.get(), 0, static_cast<UINT>(colour->height),
                  colour->bits.data(), colour->Info(), DIB_RGB_COLORS) == 0)
    return nullptr;
  win::Bitmap maskBitmap(::CreateBitmap(mask->width, mask->height, 1, 1, nullptr));
  if (!maskBitmap ||
      ::SetDIBits(screen.get(), maskBitmap.get(), 0, static_cast<UINT>(mask->height),
                  mask->bits.data(), mask->Info(), DIB_RGB_COLORS) == 0)
    return nullptr;
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colourBitmap.get();
  info.hbmMask = maskBitmap.get();
  return ::CreateIconIndirect(&info);
}

HICON LoadIconFromDescription(std::string_view descriptor) {
  const std::string body = RemoveOuterBraces(descriptor);
  TTwoArrayOfAnsiString rows;
  SplitNameValueList(body, rows, '\\', '=');
  const std::string type = FirstValue(rows, "type");
  const std::string conversion = FirstValue(rows, "conversion");
  IconCache& cache = Cache();
  for (const auto& row : rows) {
    if (!SameTextAscii(row.name, "value")) continue;
    if (SameTextAscii(type, "skin")) {
      // Skin images belong to the skin manager and are never converted.
      if (const SkinIconLookup lookup = SkinLookup())
        if (HICON icon = lookup(row.value)) return icon;
      continue;
    }
    // Theme icons depend on the size asked, so it is part of their key.
    const bool theme = SameTextAscii(type, "theme");
    const int themeSize = theme ? ::GetSystemMetrics(SM_CXSMICON) : 0;
    const std::string key =
        FoldAscii("\\type=" + type + "\\value=" + row.value + "\\conversion=" + conversion) +
        (theme ? "\\size=" + std::to_string(themeSize) : std::string());
    {
      std::lock_guard<std::mutex> hold(cache.lock);
      if (auto it = cache.icons.find(key); it != cache.icons.end()) return it->second.icon;
    }
    CachedIcon loaded = theme ? CachedIcon{LoadThemeIcon(row.value, themeSize), true} : LoadValue(type, row.value);
    if (!loaded.icon) continue;
    const bool invert = SameTextAscii(conversion, "invert");
    if (!theme && (invert || SameTextAscii(conversion, "grayscale"))) {
      HICON converted = invert ? InvertIconColors(loaded.icon) : GrayscaleIcon(loaded.icon);
      if (loaded.owned) ::DestroyIcon(loaded.icon);
      loaded = {converted, true};
      if (!loaded.icon) continue;
    }
    std::lock_guard<std::mutex> hold(cache.lock);
    auto [it, added] = cache.icons.emplace(key, loaded);
    if (!added && loaded.owned) ::DestroyIcon(loaded.icon);  // another thread was first
    return it->second.icon;
  }
  return nullptr;
}

std::optional<std::string> SelectNamedIcon(std::string_view description,
                                           std::string_view wantedName, bool fallBack) {
  TTwoArrayOfAnsiString rows;
  SplitNameValueList(description, rows, '\\', '=');
  std::optional<std::string> first;
  std::optional<std::string> unnamed;
  for (const auto& row : rows) {
    if (row.name != "icon") continue;  // the item name is compared exactly
    TTwoArrayOfAnsiString keys;
    SplitNameValueList(row.value, keys, '\\', '=');
    const std::string name = FirstValue(keys, "name");
    if (SameTextAscii(name, wantedName)) return row.value;
    if (!first) first = row.value;
    if (!unnamed && (name.empty() || SameTextAscii(name, "default"))) unnamed = row.value;
  }
  if (!fallBack) return std::nullopt;
  return unnamed ? unnamed : first;
}

HICON LoadNamedIcon(std::string_view description, std::string_view wantedName, bool fallBack) {
  const std::optional<std::string> chosen = SelectNamedIcon(description, wantedName, fallBack);
  return chosen ? LoadIconFromDescription(*chosen) : nullptr;
}

bool GetIconStorage(std::string_view description, std::string& file, int& index) {
  TTwoArrayOfAnsiString rows;
  SplitNameValueList(description, rows, '\\', '=');
  bool found = false;
  for (const auto& row : rows) {
    if (row.name != "storage") continue;  // the item name is compared exactly
    TTwoArrayOfAnsiString keys;
    SplitNameValueList(row.value, keys, '\\', '=');
    file = FirstValue(keys, "name");  // the split took its braces off
    index = ToInt(FirstValue(keys, "index"), 0);
    found = true;
  }
  return found;
}

void ClearIconCache() {
  IconCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  for (auto& [key, icon] : cache.icons)
    if (icon.owned) ::DestroyIcon(icon.icon);
  cache.icons.clear();
}

}  // namespace cadrelle
