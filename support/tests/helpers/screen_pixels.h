#pragma once
// The screen of the calling thread's desktop as pixels: what a test checks of something drawn
// by another process (the taskbar's notification area), and the picture a failing test leaves.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/tests/helpers/pump.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle::testing {

// The screen inside the rectangle, row by row, as 0x00RRGGBB pixels; empty when it cannot be
// read.
inline std::vector<DWORD> CaptureScreen(const RECT& area) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  std::vector<DWORD> pixels;
  if (width <= 0 || height <= 0) return pixels;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  win::MemoryDc memory(::CreateCompatibleDC(screen));
  win::Bitmap bitmap(::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (memory && bitmap && bits) {
    const HGDIOBJ old = ::SelectObject(memory.get(), bitmap.get());
    ::BitBlt(memory.get(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    ::GdiFlush();
    pixels.assign(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + static_cast<std::size_t>(width) * height);
    for (DWORD& p : pixels) p &= 0x00FFFFFF;
    ::SelectObject(memory.get(), old);
  }
  ::ReleaseDC(nullptr, screen);
  return pixels;
}

// The area once it stopped changing: three captures 50 ms apart that agree (the thread's
// messages are pumped meanwhile, so windows of the test's own thread paint). Nothing when it
// kept changing until the limit: a baseline taken in the middle of a repaint would make every
// later comparison with it wrong.
inline std::optional<std::vector<DWORD>> SettledScreen(const RECT& area, DWORD timeoutMs = 10000) {
  std::vector<DWORD> last;
  int agreeing = 0;
  ULONGLONG next = 0;
  const bool settled = PumpUntil(
      [&] {
        if (::GetTickCount64() < next) return false;
        next = ::GetTickCount64() + 50;
        std::vector<DWORD> now = CaptureScreen(area);
        agreeing = !now.empty() && now == last ? agreeing + 1 : 0;
        last = std::move(now);
        return agreeing >= 2;
      },
      timeoutMs);
  if (!settled) return std::nullopt;
  return last;
}

// Where a colour shows inside the rectangle: how often, the first pixel of it (row by row), and
// the middle of its bounding box.
struct ColourFound {
  int count = 0;
  POINT first{-1, -1};
  RECT bounds{};
  POINT Centre() const { return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2}; }
};

inline ColourFound FindColour(const RECT& area, DWORD colour) {
  ColourFound found;
  const std::vector<DWORD> pixels = CaptureScreen(area);
  const int width = area.right - area.left;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != colour) continue;
    const LONG x = area.left + static_cast<LONG>(i % width), y = area.top + static_cast<LONG>(i / width);
    if (found.count++ == 0) {
      found.first = {x, y};
      found.bounds = {x, y, x + 1, y + 1};
    } else {
      found.bounds.left = std::min(found.bounds.left, x);
      found.bounds.top = std::min(found.bounds.top, y);
      found.bounds.right = std::max(found.bounds.right, x + 1);
      found.bounds.bottom = std::max(found.bounds.bottom, y + 1);
    }
  }
  return found;
}

// The body colour of the program's main icon drawn at the notification area's size (a pixel
// left of the middle, inside the window picture of the project's icons): what a test looks for
// on the taskbar. 0xFFFFFFFF when the icon cannot be read.
inline DWORD ProgramIconBodyColour(const std::wstring& program) {
  win::Module module(::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!module) return 0xFFFFFFFF;
  win::Icon icon(static_cast<HICON>(::LoadImageW(module.get(), L"MAINICON", IMAGE_ICON, 16, 16, 0)));
  if (!icon) return 0xFFFFFFFF;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 16;
  info.bmiHeader.biHeight = -16;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  win::MemoryDc memory(::CreateCompatibleDC(nullptr));
  win::Bitmap bitmap(::CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!memory || !bitmap || !bits) return 0xFFFFFFFF;
  const HGDIOBJ old = ::SelectObject(memory.get(), bitmap.get());
  ::DrawIconEx(memory.get(), 0, 0, icon.get(), 16, 16, 0, nullptr, DI_NORMAL);
  ::GdiFlush();
  // Below the window picture, left of the tray bar.
  const DWORD colour = static_cast<const DWORD*>(bits)[10 * 16 + 2] & 0x00FFFFFF;
  ::SelectObject(memory.get(), old);
  return colour;
}

// Writes the whole screen of the calling thread's desktop as a 24-bit BMP file.
inline bool SaveScreenshot(const std::wstring& path) {
  const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  const std::vector<DWORD> pixels = CaptureScreen(screen);
  if (pixels.empty()) return false;
  const int width = screen.right, height = screen.bottom;
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = -height;  // top-down rows
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biSizeImage = static_cast<DWORD>(stride) * height;
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + info.biSizeImage;
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  std::vector<char> row(static_cast<std::size_t>(stride), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const DWORD p = pixels[static_cast<std::size_t>(y) * width + x];
      row[x * 3] = static_cast<char>(p & 0xFF);
      row[x * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<char>((p >> 16) & 0xFF);
    }
    out.write(row.data(), stride);
  }
  return static_cast<bool>(out);
}

}  // namespace cadrelle::testing
