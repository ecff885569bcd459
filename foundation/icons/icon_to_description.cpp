#include "foundation/icons/icon_to_description.h"

#include <cstdint>
#include <vector>

#include "foundation/icons/icon_descriptions.h"
#include "support/text/brace_lists.h"
#include "support/text/hex_text.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

namespace {

// The largest side the inline reader takes.
constexpr int kMaxInlineSide = 1024;

void PutLe(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The bitmap as a whole BMP file at its own bit depth (1, 4, 8, 16, 24 or 32 bits; 16-bit as
// 5-5-5); empty when GDI cannot give its pixels.
std::string BmpFileOf(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) return {};
  if (info.bmWidth <= 0 || info.bmHeight <= 0 || info.bmWidth > kMaxInlineSide || info.bmHeight > kMaxInlineSide)
    return {};
  int depth = info.bmPlanes * info.bmBitsPixel;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24) depth = 32;
  const std::size_t tableEntries = depth <= 8 ? (1u << depth) : 0;
  // BITMAPINFO with room for the largest colour table.
  std::vector<std::uint32_t> header((sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)) / 4, 0);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(header.data());
  bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi->bmiHeader.biWidth = info.bmWidth;
  bmi->bmiHeader.biHeight = info.bmHeight;
  bmi->bmiHeader.biPlanes = 1;
  bmi->bmiHeader.biBitCount = static_cast<WORD>(depth);
  bmi->bmiHeader.biCompression = BI_RGB;
  const std::size_t stride = ((static_cast<std::size_t>(info.bmWidth) * depth + 31) / 32) * 4;
  const std::size_t bitsSize = stride * static_cast<std::size_t>(info.bmHeight);
  std::vector<std::uint32_t> bits((bitsSize + 3) / 4, 0);
  win::WindowDc screen(nullptr);
  if (!screen ||
      ::GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(info.bmHeight), bits.data(), bmi, DIB_RGB_COLORS) !=
          info.bmHeight)
    return {};
  // GetDIBits may rewrite the header's size fields; the file states its own.
  bmi->bmiHeader.biSizeImage = static_cast<DWORD>(bitsSize);
  bmi->bmiHeader.biClrUsed = static_cast<DWORD>(tableEntries);
  bmi->bmiHeader.biClrImportant = 0;
  const std::size_t infoSize = sizeof(BITMAPINFOHEADER) + tableEntries * sizeof(RGBQUAD);
  const std::size_t offset = 14 + infoSize;
  std::string file = "BM";
  PutLe(file, static_cast<std::uint32_t>(offset + bitsSize), 4);
  PutLe(file, 0, 4);
  PutLe(file, static_cast<std::uint32_t>(offset), 4);
  file.append(reinterpret_cast<const char*>(header.data()), infoSize);
  file.append(reinterpret_cast<const char*>(bits.data()), bitsSize);
  return file;
}

// A monochrome icon stacks its AND mask over its image in one bitmap of double height: the
// two halves become the colour and the mask bitmaps the inline form keeps apart.
bool SplitMonochrome(HBITMAP stacked, win::Bitmap& colour, win::Bitmap& mask) {
  BITMAP info{};
  if (!::GetObjectW(stacked, sizeof(info), &info) || info.bmHeight < 2) return false;
  const int height = info.bmHeight / 2;
  colour.reset(::CreateBitmap(info.bmWidth, height, 1, 1, nullptr));
  mask.reset(::CreateBitmap(info.bmWidth, height, 1, 1, nullptr));
  win::MemoryDc from(::CreateCompatibleDC(nullptr));
  win::MemoryDc to(::CreateCompatibleDC(nullptr));
  if (!colour || !mask || !from || !to) return false;
  const win::SelectObjectScope source(from.get(), stacked);
  {
    const win::SelectObjectScope target(to.get(), mask.get());
    ::BitBlt(to.get(), 0, 0, info.bmWidth, height, from.get(), 0, 0, SRCCOPY);
  }
  const win::SelectObjectScope target(to.get(), colour.get());
  return ::BitBlt(to.get(), 0, 0, info.bmWidth, height, from.get(), 0, height, SRCCOPY) != FALSE;
}

}  // namespace

std::string InlineIconHex(HICON icon) {
  ICONINFO parts{};
  if (!icon || !::GetIconInfo(icon, &parts)) return {};
  win::Bitmap colour(parts.hbmColor);
  win::Bitmap mask(parts.hbmMask);
  if (!mask) return {};
  if (!colour) {
    win::Bitmap stacked(mask.release());
    if (!SplitMonochrome(stacked.get(), colour, mask)) return {};
  }
  const std::string colourFile = BmpFileOf(colour.get());
  const std::string maskFile = BmpFileOf(mask.get());
  if (colourFile.empty() || maskFile.empty()) return {};
  // The reader takes the mask at the colour image's size only.
  BITMAP colourInfo{}, maskInfo{};
  ::GetObjectW(colour.get(), sizeof(colourInfo), &colourInfo);
  ::GetObjectW(mask.get(), sizeof(maskInfo), &maskInfo);
  if (colourInfo.bmWidth != maskInfo.bmWidth || colourInfo.bmHeight != maskInfo.bmHeight) return {};
  if ((colourFile.size() + maskFile.size()) * 2 > kMaxInlineIconText) return {};
  return AnsiBytesToHex(colourFile + maskFile);
}

std::string IconToDescription(HICON icon, std::string_view name, std::string_view file, int index) {
  const std::string hex = InlineIconHex(icon);
  if (hex.empty()) return {};
  std::string text = "\\icon={";
  if (!name.empty()) text += "\\name=" + std::string(name);
  text += "\\type=inline\\value=" + hex + "}";
  // A file whose braces do not balance would end the storage item early: it is left out.
  if (!file.empty() && index != -1 && DescriptorValueText(file))
    text += "\\storage={\\name={" + std::string(file) + "}\\index=" + std::to_string(index) + "}";
  return text;
}

}  // namespace cadrelle
