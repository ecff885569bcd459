#pragma once
// A list of equally sized images with masks over one system image list (HIMAGELIST), for the
// glyphs of menu items. The system list is created on first need. Clients that redraw when the
// list changes register a TChangeLink. Errors are EInvalidOperation with the texts
// "Invalid image size", "Invalid ImageList", "Unable to Replace Image" and
// "Invalid ImageList Index"; a failed operation leaves the images as they were.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "support/components/component.h"
#include "support/components/invalid_operation.h"
#include "support/graphics/bitmap.h"
#include "support/graphics/canvas.h"
#include "support/graphics/colors.h"
#include "support/graphics/icon.h"

namespace cadrelle {

class TCustomImageList;

// Tells its owner of every change of the list it is registered with; unregisters itself
// when destroyed.
class TChangeLink {
 public:
  using ChangeEvent = std::function<void(TCustomImageList& sender)>;

  TChangeLink() = default;
  explicit TChangeLink(ChangeEvent onChange) : onChange_(std::move(onChange)) {}
  TChangeLink(const TChangeLink&) = delete;
  TChangeLink& operator=(const TChangeLink&) = delete;
  ~TChangeLink();

  TCustomImageList* Sender() const noexcept { return sender_; }
  void SetOnChange(ChangeEvent onChange) { onChange_ = std::move(onChange); }
  void Change();

 private:
  friend class TCustomImageList;
  TCustomImageList* sender_ = nullptr;
  ChangeEvent onChange_;
};

enum class TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum class TImageType { itImage, itMask };
enum class TResType { rtBitmap, rtCursor, rtIcon };

// Load flags (a set); lrDefaultColor is the empty set.
using TLoadResources = std::uint32_t;
inline constexpr TLoadResources lrDefaultColor = 0;
inline constexpr TLoadResources lrDefaultSize = LR_DEFAULTSIZE;
inline constexpr TLoadResources lrFromFile = LR_LOADFROMFILE;
inline constexpr TLoadResources lrMap3DColors = LR_LOADMAP3DCOLORS;
inline constexpr TLoadResources lrTransparent = LR_LOADTRANSPARENT;
inline constexpr TLoadResources lrMonoChrome = LR_MONOCHROME;

// The colour markers in the system's form: clNone is CLR_NONE, clDefault CLR_DEFAULT.
COLORREF ImageListColorToSystem(TColor color) noexcept;
TColor ImageListColorFromSystem(COLORREF color) noexcept;

class TCustomImageList : public TComponent {
 public:
  using NotifyEvent = std::function<void(TCustomImageList& sender)>;

  explicit TCustomImageList(TComponent* owner);  // 16 by 16
  TCustomImageList(TComponent* owner, int width, int height);
  // A list without owner; a width below 1 or a height outside 1..32768 raises
  // "Invalid image size".
  static ComponentPtr<TCustomImageList> CreateSize(int width, int height);

  // The system list, created when missing ("Invalid ImageList" when that fails).
  HIMAGELIST Handle();
  // Takes another system list (this one's is released first); its image size becomes the
  // list's. With ShareImages the list will not destroy it.
  void SetHandle(HIMAGELIST handle);
  bool HandleAllocated() const noexcept { return handle_ != nullptr; }

  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }
  // A new size removes every image.
  void SetWidth(int width);
  void SetHeight(int height);
  int Count() const noexcept;

  // nullptr stands for a black image or an opaque mask. A wider image is a strip: the list
  // takes as many images from its left as fit; a narrower or shorter one raises
  // "Invalid image size". The result is the index of the (first) new image, -1 on failure.
  int Add(TBitmap* image, TBitmap* mask);
  // Pixels of the mask colour become transparent (when the list is Masked and the colour is
  // not -1).
  int AddMasked(TBitmap& image, TColor maskColor);
  int AddIcon(const TIcon* icon);
  void AddImages(TCustomImageList* source);
  // Index may be Count (append); anything else outside 0..Count raises
  // "Invalid ImageList Index" before the list changes.
  void Insert(int index, TBitmap* image, TBitmap* mask);
  void InsertMasked(int index, TBitmap& image, TColor maskColor);
  void InsertIcon(int index, const TIcon* icon);
  void Replace(int index, TBitmap* image, TBitmap* mask);
  void ReplaceMasked(int index, TBitmap& image, TColor maskColor);
  void ReplaceIcon(int index, const TIcon* icon);
  // -1 removes every image.
  void Delete(int index);
  void Clear() { Delete(-1); }
  void Move(int currentIndex, int newIndex);

  // The image drawn at (0, 0) into the bitmap, sized to the list and filled with its canvas'
  // brush first.
  void GetBitmap(int index, TBitmap& bitmap);
  void GetIcon(int index, TIcon& icon);
  // The system list's own image and mask bitmaps (still owned by it); nullptr without images.
  HBITMAP GetImageBitmap() const noexcept;
  HBITMAP GetMaskBitmap() const noexcept;

  // Disabled images are drawn embossed: a highlight copy one pixel right and down under a
  // shadow copy of their dark pixels.
  void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true);
  void DrawOverlay(TCanvas& canvas, int x, int y, int index, int overlay, bool enabled = true);
  // Makes the image the overlay 0..3.
  bool Overlay(int index, int overlay);

  TColor BkColor() const noexcept;
  void SetBkColor(TColor color);
  TColor BlendColor() const noexcept { return blendColor_; }
  void SetBlendColor(TColor color) noexcept { blendColor_ = color; }
  int AllocBy() const noexcept { return allocBy_; }
  void SetAllocBy(int allocBy) noexcept { allocBy_ = allocBy; }
  bool Masked() const noexcept { return masked_; }
  void SetMasked(bool masked) noexcept { masked_ = masked; }
  bool ShareImages() const noexcept { return shareImages_; }
  void SetShareImages(bool share) noexcept { shareImages_ = share; }
  TImageType ImageType() const noexcept { return imageType_; }
  void SetImageType(TImageType type) noexcept { imageType_ = type; }
  TDrawingStyle DrawingStyle() const noexcept { return drawingStyle_; }
  void SetDrawingStyle(TDrawingStyle style);

  // Copies settings, size and images of the source; nullptr releases the handle.
  void Assign(TCustomImageList* source);
  void AssignTo(TCustomImageList& dest) { dest.Assign(this); }

  // Loads a bitmap strip (or icon, cursor) and adds its images, cut at the given width; false
  // when nothing loaded (the list is unchanged). name is a resource name or
  // MAKEINTRESOURCEW(id), or a file name with lrFromFile.
  bool GetInstRes(HINSTANCE instance, TResType type, const wchar_t* name, int width, TLoadResources flags,
                  TColor maskColor);
  bool ResInstLoad(HINSTANCE instance, TResType type, const wchar_t* name, TColor maskColor);
  bool GetResource(TResType type, const wchar_t* name, int width, TLoadResources flags, TColor maskColor);
  // From the first module that has the resource.
  bool ResourceLoad(std::initializer_list<HMODULE> modules, TResType type, const wchar_t* name, TColor maskColor);
  bool FileLoad(TResType type, const wchar_t* fileName, TColor maskColor);

  void RegisterChanges(TChangeLink& link);
  void UnRegisterChanges(TChangeLink& link) noexcept;
  void SetOnChange(NotifyEvent onChange) { onChange_ = std::move(onChange); }

 protected:
  ~TCustomImageList() override;
  virtual void DoDraw(int index, TCanvas& canvas, int x, int y, UINT style, bool enabled);

 private:
  class ChangeLock;

  void Initialize();
  void CheckSize(int width, int height) const;
  void ReleaseHandle() noexcept;
  void PrepareWorkBitmap();
  void Resize(int width, int height);
  void NotifyChange();
  void MoveImage(int from, int to);
  void AddImagesFrom(HIMAGELIST source);
  UINT DrawFlags() const noexcept;

  int width_ = 16;
  int height_ = 16;
  int allocBy_ = 4;
  HIMAGELIST handle_ = nullptr;
  bool ownsHandle_ = true;
  TDrawingStyle drawingStyle_ = TDrawingStyle::dsNormal;
  bool masked_ = true;
  bool shareImages_ = false;
  TImageType imageType_ = TImageType::itImage;
  TColor bkColor_ = clNone;
  TColor blendColor_ = clNone;
  std::vector<TChangeLink*> clients_;
  TBitmap workBitmap_;
  std::unique_ptr<TBitmap> monoBitmap_;
  bool changed_ = false;
  int updateCount_ = 0;
  NotifyEvent onChange_;
};

}  // namespace cadrelle
