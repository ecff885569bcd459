#pragma once
// One captured window of the preview service: its picture in a memory device context, the
// size and region it had when captured, and the preview window to repaint after a capture.
// Items live in a swept collection while their window exists; they are used on the center's
// main thread (the sweeper only asks whether the window still exists).
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string_view>

#include "center/collections/window_items.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {

class IWindowPreviewItem : public virtual ISimpleWindowItem {
 public:
  static constexpr std::string_view kIID = "{917692E2-7CF8-4D9D-899C-B84F012DCB68}";
  // Captures the window again; nothing when it is not suitable or does not answer.
  virtual void Update() = 0;
  // The picture, scaled into the rectangle with its aspect ratio kept and grey beside it.
  virtual void Draw(HDC dc, const RECT& rect) = 0;
  virtual void SetPreviewWindow(HWND window) = 0;
  virtual HWND GetPreviewWindow() = 0;
  // The last capture succeeded and has a size.
  virtual bool IsValid() = 0;
  virtual void GetSize(int& width, int& height) = 0;
};

// The most memory all pictures of the process may take together, and the largest picture
// (in pixels) one capture may have; a capture beyond either fails (the preview shows the
// window's icon instead).
inline constexpr std::uint64_t kPreviewMemoryBudget = 128ull << 20;
inline constexpr std::uint64_t kMaxPreviewPixels = 4096ull * 4096ull;

class TWindowPreviewItem : public RefCounted<IWindowPreviewItem> {
 public:
  explicit TWindowPreviewItem(HWND window);
  ~TWindowPreviewItem() override;

  bool IsAlive() override { return ::IsWindow(window_) != FALSE; }
  HWND GetWindow() override { return window_; }
  void Update() override;
  void Draw(HDC dc, const RECT& rect) override;
  void SetPreviewWindow(HWND window) override;
  HWND GetPreviewWindow() override { return previewWindow_; }
  bool IsValid() override { return valid_ && width_ > 0 && height_ > 0; }
  void GetSize(int& width, int& height) override {
    width = width_;
    height = height_;
  }

  // Bytes the pictures of all items of the process hold now.
  static std::uint64_t MemoryInUse() noexcept { return memoryInUse_.load(); }

 private:
  // Gives the item's context a picture of the size; false when the budget or the system
  // refuses (the item then has none).
  bool Resize(int width, int height);
  void ReleasePicture();

  HWND window_;
  HWND previewWindow_ = nullptr;
  win::MemoryDc dc_;
  win::Bitmap picture_;
  HGDIOBJ originalBitmap_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::uint64_t pictureBytes_ = 0;
  win::Region region_;
  bool valid_ = false;

  static inline std::atomic<std::uint64_t> memoryInUse_{0};
};

}  // namespace cadrelle::center
