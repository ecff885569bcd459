#include "support/graphics/image_list.h"

#include <algorithm>
#include <exception>

#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

constexpr char kInvalidImageSize[] = "Invalid image size";
constexpr char kInvalidImageList[] = "Invalid ImageList";
constexpr char kUnableToReplace[] = "Unable to Replace Image";
constexpr char kInvalidIndex[] = "Invalid ImageList Index";

// The embossed drawing's raster operation: the brush where the (one-bit) source is set, the
// target elsewhere.
constexpr DWORD kRopBrushWhereSource = 0x00E20746;

struct ImageListTraits {
  using Type = HIMAGELIST;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::ImageList_Destroy(h); }
};
using OwnedImageList = win::UniqueHandle<ImageListTraits>;

// A bitmap handle the system list can take: a device-dependent bitmap as it is, anything
// else (or anything, when asked) as a screen-compatible copy that lives as long as this object.
class PreparedBitmap {
 public:
  enum Use { kAsItIs, kAlwaysCopy };

  PreparedBitmap(TBitmap* bitmap, HBITMAP standIn, Use use = kAsItIs) {
    if (!bitmap) {
      handle_ = standIn;
      return;
    }
    if (use == kAsItIs && (bitmap->HandleType() == TBitmapHandleType::bmDDB || bitmap->Monochrome())) {
      handle_ = bitmap->Handle();
      return;
    }
    const int w = bitmap->Width();
    const int h = bitmap->Height();
    win::WindowDc screen(nullptr);
    copy_.reset(::CreateCompatibleBitmap(screen.get(), w, h));
    win::MemoryDc targetDc(::CreateCompatibleDC(nullptr));
    win::MemoryDc sourceDc(::CreateCompatibleDC(nullptr));
    win::SelectObjectScope selectTarget(targetDc.get(), copy_.get());
    win::SelectObjectScope selectSource(sourceDc.get(), bitmap->Handle());
    ::BitBlt(targetDc.get(), 0, 0, w, h, sourceDc.get(), 0, 0, SRCCOPY);
    handle_ = copy_.get();
  }
  HBITMAP get() const noexcept { return handle_; }

 private:
  win::Bitmap copy_;
  HBITMAP handle_ = nullptr;
};

UINT DrawingStyleFlag(TDrawingStyle style) noexcept {
  switch (style) {
    case TDrawingStyle::dsFocus: return ILD_FOCUS;
    case TDrawingStyle::dsSelected: return ILD_SELECTED;
    case TDrawingStyle::dsTransparent: return ILD_TRANSPARENT;
    case TDrawingStyle::dsNormal: break;
  }
  return ILD_NORMAL;
}

UINT ResourceTypeFlag(TResType type) noexcept {
  switch (type) {
    case TResType::rtCursor: return IMAGE_CURSOR;
    case TResType::rtIcon: return IMAGE_ICON;
    case TResType::rtBitmap: break;
  }
  return IMAGE_BITMAP;
}

}  // namespace

COLORREF ImageListColorToSystem(TColor color) noexcept {
  if (color == clNone) return CLR_NONE;
  if (color == clDefault) return CLR_DEFAULT;
  return ColorToRGB(color);
}

TColor ImageListColorFromSystem(COLORREF color) noexcept {
  if (color == CLR_NONE) return clNone;
  if (color == CLR_DEFAULT) return clDefault;
  return static_cast<TColor>(color);
}

// ---- TChangeLink

TChangeLink::~TChangeLink() {
  if (sender_) sender_->UnRegisterChanges(*this);
}

void TChangeLink::Change() {
  if (onChange_ && sender_) onChange_(*sender_);
}

// ---- TCustomImageList

// Holds change notifications back for a scope and sends one at its end when anything changed.
class TCustomImageList::ChangeLock {
 public:
  explicit ChangeLock(TCustomImageList& list) noexcept : list_(list) { ++list_.updateCount_; }
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;
  ~ChangeLock() noexcept(false) {
    if (list_.updateCount_ > 0) --list_.updateCount_;
    // While the scope fails, the report waits for the next change.
    if (list_.changed_ && std::uncaught_exceptions() == uncaught_) list_.NotifyChange();
  }

 private:
  TCustomImageList& list_;
  const int uncaught_ = std::uncaught_exceptions();
};

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) { Initialize(); }

TCustomImageList::TCustomImageList(TComponent* owner, int width, int height)
    : TComponent(owner), width_(width), height_(height) {
  Initialize();
}

ComponentPtr<TCustomImageList> TCustomImageList::CreateSize(int width, int height) {
  return MakeComponent<TCustomImageList>(nullptr, width, height);
}

void TCustomImageList::Initialize() {
  CheckSize(width_, height_);
  PrepareWorkBitmap();
}

TCustomImageList::~TCustomImageList() {
  while (!clients_.empty()) UnRegisterChanges(*clients_.back());
  ReleaseHandle();
}

void TCustomImageList::CheckSize(int width, int height) const {
  if (width <= 0 || height < 1 || height > 32768) throw EInvalidOperation(kInvalidImageSize);
}

void TCustomImageList::PrepareWorkBitmap() {
  // Stands for a missing image (black) and a missing mask (black: opaque).
  workBitmap_.SetHandleType(TBitmapHandleType::bmDDB);
  workBitmap_.SetSize(width_, height_);
  TCanvas& canvas = workBitmap_.Canvas();
  canvas.Brush().SetColor(clBlack);
  canvas.FillRect(RECT{0, 0, width_, height_});
}

HIMAGELIST TCustomImageList::Handle() {
  if (!handle_) {
    handle_ = ::ImageList_Create(width_, height_, ILC_COLORDDB | (masked_ ? ILC_MASK : 0), allocBy_, allocBy_);
    if (!handle_) throw EInvalidOperation(kInvalidImageList);
    // A list this one made is always its own, whatever ShareImages says.
    ownsHandle_ = true;
    if (bkColor_ != clNone) ::ImageList_SetBkColor(handle_, ImageListColorToSystem(bkColor_));
  }
  return handle_;
}

void TCustomImageList::ReleaseHandle() noexcept {
  if (handle_ && (ownsHandle_ || !shareImages_)) ::ImageList_Destroy(handle_);
  handle_ = nullptr;
}

void TCustomImageList::SetHandle(HIMAGELIST handle) {
  int w = 0;
  int h = 0;
  if (handle && !::ImageList_GetIconSize(handle, &w, &h)) throw EInvalidOperation(kInvalidImageList);
  if (handle) CheckSize(w, h);
  ReleaseHandle();
  handle_ = handle;
  ownsHandle_ = false;
  if (handle) {
    width_ = w;
    height_ = h;
    PrepareWorkBitmap();
  }
  NotifyChange();
}

void TCustomImageList::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  CheckSize(width, height);
  ChangeLock lock(*this);
  width_ = width;
  height_ = height;
  if (handle_) ::ImageList_SetIconSize(handle_, width_, height_);
  Clear();
  PrepareWorkBitmap();
  NotifyChange();
}

void TCustomImageList::SetWidth(int width) { Resize(width, height_); }
void TCustomImageList::SetHeight(int height) { Resize(width_, height); }

int TCustomImageList::Count() const noexcept { return handle_ ? ::ImageList_GetImageCount(handle_) : 0; }

int TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
  for (TBitmap* b : {image, mask})
    if (b && (b->Width() < width_ || b->Height() < height_)) throw EInvalidOperation(kInvalidImageSize);
  HIMAGELIST list = Handle();
  PreparedBitmap preparedImage(image, workBitmap_.Handle());
  PreparedBitmap preparedMask(mask, workBitmap_.Handle());
  const int index = ::ImageList_Add(list, preparedImage.get(), preparedMask.get());
  NotifyChange();
  return index;
}

int TCustomImageList::AddMasked(TBitmap& image, TColor maskColor) {
  if (image.Width() < width_ || image.Height() < height_) throw EInvalidOperation(kInvalidImageSize);
  HIMAGELIST list = Handle();
  int index;
  if (masked_ && maskColor != -1) {
    // The system blackens the masked pixels of the bitmap it is given: give it a copy.
    PreparedBitmap copy(&image, nullptr, PreparedBitmap::kAlwaysCopy);
    index = ::ImageList_AddMasked(list, copy.get(), ImageListColorToSystem(maskColor));
  } else {
    PreparedBitmap preparedImage(&image, nullptr);
    index = ::ImageList_Add(list, preparedImage.get(), nullptr);
  }
  NotifyChange();
  return index;
}

int TCustomImageList::AddIcon(const TIcon* icon) {
  if (!icon || icon->Empty()) return Add(nullptr, nullptr);
  if (icon->Width() < width_ || icon->Height() < height_) throw EInvalidOperation(kInvalidImageSize);
  const int index = ::ImageList_ReplaceIcon(Handle(), -1, icon->Handle());
  NotifyChange();
  return index;
}

void TCustomImageList::AddImagesFrom(HIMAGELIST source) {
  const int count = ::ImageList_GetImageCount(source);
  if (count <= 0) return;
  ChangeLock lock(*this);
  const RECT all{0, 0, width_, height_};
  TBitmap image;
  TBitmap maskDrawn;  // the mask in colour: white where transparent
  TBitmap mask;
  mask.SetMonochrome(true);
  for (int i = 0; i < count; ++i) {
    image.SetSize(width_, height_);
    image.Canvas().FillRect(all);
    ::ImageList_Draw(source, i, image.Canvas().Handle(), 0, 0, ILD_NORMAL);
    mask.SetSize(width_, height_);
    TCanvas& maskCanvas = mask.Canvas();
    maskCanvas.Brush().SetColor(clBlack);
    maskCanvas.FillRect(all);
    IMAGEINFO info{};
    if (::ImageList_GetImageInfo(source, i, &info) && info.hbmMask) {
      // Drawn in colour and then taken to one bit: some systems draw a mask into a one-bit
      // DC as all black.
      maskDrawn.SetSize(width_, height_);
      maskDrawn.Canvas().FillRect(all);
      ::ImageList_Draw(source, i, maskDrawn.Canvas().Handle(), 0, 0, ILD_MASK);
      ::BitBlt(maskCanvas.Handle(), 0, 0, width_, height_, maskDrawn.Canvas().Handle(), 0, 0, SRCCOPY);
      // Transparent pixels of the image black, as the system list keeps them.
      HDC imageDc = image.Canvas().Handle();
      ::SetTextColor(imageDc, RGB(255, 255, 255));
      ::SetBkColor(imageDc, RGB(0, 0, 0));
      ::BitBlt(imageDc, 0, 0, width_, height_, maskCanvas.Handle(), 0, 0, SRCAND);
    }
    Add(&image, &mask);
  }
}

void TCustomImageList::AddImages(TCustomImageList* source) {
  if (source && source != this && source->handle_) AddImagesFrom(source->handle_);
}

void TCustomImageList::MoveImage(int from, int to) {
  if (from == to) return;
  // Copies within the system list keep every image's pixels and mask as they are. The moving
  // image waits in a spare slot at the end while the ones between shift by one (swapping is
  // not used: not every system list swaps correctly).
  HIMAGELIST list = handle_;
  auto copy = [list](int target, int source) { ::ImageList_Copy(list, target, list, source, ILCF_MOVE); };
  const int spare = ::ImageList_Add(list, workBitmap_.Handle(), workBitmap_.Handle());
  if (spare < 0) return;
  copy(spare, from);
  for (int i = from; i > to; --i) copy(i, i - 1);
  for (int i = from; i < to; ++i) copy(i, i + 1);
  copy(to, spare);
  ::ImageList_Remove(list, spare);
}

void TCustomImageList::Insert(int index, TBitmap* image, TBitmap* mask) {
  if (index < 0 || index > Count()) throw EInvalidOperation(kInvalidIndex);
  ChangeLock lock(*this);
  const int added = Add(image, mask);
  if (added >= 0) MoveImage(added, index);
}

void TCustomImageList::InsertMasked(int index, TBitmap& image, TColor maskColor) {
  if (index < 0 || index > Count()) throw EInvalidOperation(kInvalidIndex);
  ChangeLock lock(*this);
  const int added = maskColor != -1 ? AddMasked(image, maskColor) : Add(&image, nullptr);
  if (added >= 0) MoveImage(added, index);
}

void TCustomImageList::InsertIcon(int index, const TIcon* icon) {
  if (index < 0 || index > Count()) throw EInvalidOperation(kInvalidIndex);
  ChangeLock lock(*this);
  const int added = AddIcon(icon);
  if (added >= 0) MoveImage(added, index);
}

void TCustomImageList::Replace(int index, TBitmap* image, TBitmap* mask) {
  if (!handle_) return;
  for (TBitmap* b : {image, mask})
    if (b && (b->Width() < width_ || b->Height() < height_)) throw EInvalidOperation(kInvalidImageSize);
  PreparedBitmap preparedImage(image, workBitmap_.Handle());
  PreparedBitmap preparedMask(mask, workBitmap_.Handle());
  // Checked here: some system lists accept any index below their capacity.
  if (index < 0 || index >= Count() || !::ImageList_Replace(handle_, index, preparedImage.get(), preparedMask.get()))
    throw EInvalidOperation(kUnableToReplace);
  NotifyChange();
}

void TCustomImageList::ReplaceMasked(int index, TBitmap& image, TColor maskColor) {
  if (!handle_) return;
  if (image.Width() < width_ || image.Height() < height_) throw EInvalidOperation(kInvalidImageSize);
  if (index < 0 || index >= Count()) throw EInvalidOperation(kUnableToReplace);
  ChangeLock lock(*this);
  const int added = AddMasked(image, maskColor);
  if (added < 0) throw EInvalidOperation(kUnableToReplace);
  const bool copied = ::ImageList_Copy(handle_, index, handle_, added, ILCF_MOVE);
  ::ImageList_Remove(handle_, added);
  if (!copied) throw EInvalidOperation(kUnableToReplace);
}

void TCustomImageList::ReplaceIcon(int index, const TIcon* icon) {
  if (!handle_) return;
  if (!icon || icon->Empty()) {
    Replace(index, nullptr, nullptr);
    return;
  }
  if (icon->Width() < width_ || icon->Height() < height_) throw EInvalidOperation(kInvalidImageSize);
  // The system call appends for index -1; a replace never does.
  if (index < 0 || index >= Count() || ::ImageList_ReplaceIcon(handle_, index, icon->Handle()) == -1)
    throw EInvalidOperation(kUnableToReplace);
  NotifyChange();
}

void TCustomImageList::Delete(int index) {
  if (index >= Count() || index < -1) throw EInvalidOperation(kInvalidIndex);
  if (handle_) ::ImageList_Remove(handle_, index);
  NotifyChange();
}

void TCustomImageList::Move(int currentIndex, int newIndex) {
  if (currentIndex == newIndex) return;
  const int count = Count();
  if (currentIndex < 0 || currentIndex >= count || newIndex < 0 || newIndex >= count)
    throw EInvalidOperation(kInvalidIndex);
  MoveImage(currentIndex, newIndex);
  NotifyChange();
}

void TCustomImageList::GetBitmap(int index, TBitmap& bitmap) {
  if (!handle_) return;
  bitmap.SetSize(width_, height_);
  bitmap.Canvas().FillRect(RECT{0, 0, width_, height_});
  DoDraw(index, bitmap.Canvas(), 0, 0, DrawFlags(), true);
}

void TCustomImageList::GetIcon(int index, TIcon& icon) {
  if (!handle_) return;
  icon.SetHandle(::ImageList_GetIcon(handle_, index, DrawFlags()));
}

HBITMAP TCustomImageList::GetImageBitmap() const noexcept {
  IMAGEINFO info{};
  if (Count() > 0 && ::ImageList_GetImageInfo(handle_, 0, &info)) return info.hbmImage;
  return nullptr;
}

HBITMAP TCustomImageList::GetMaskBitmap() const noexcept {
  IMAGEINFO info{};
  if (Count() > 0 && ::ImageList_GetImageInfo(handle_, 0, &info)) return info.hbmMask;
  return nullptr;
}

UINT TCustomImageList::DrawFlags() const noexcept {
  return DrawingStyleFlag(drawingStyle_) | (imageType_ == TImageType::itMask ? ILD_MASK : 0);
}

void TCustomImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) {
  if (handle_) DoDraw(index, canvas, x, y, DrawFlags(), enabled);
}

void TCustomImageList::DrawOverlay(TCanvas& canvas, int x, int y, int index, int overlay, bool enabled) {
  if (!handle_ || overlay < 0 || overlay > 3) return;
  const UINT style = (imageType_ == TImageType::itMask ? ILD_MASK : 0) | INDEXTOOVERLAYMASK(overlay + 1);
  DoDraw(index, canvas, x, y, style, enabled);
}

bool TCustomImageList::Overlay(int index, int overlay) {
  if (!handle_ || overlay < 0 || overlay > 3) return false;
  return ::ImageList_SetOverlayImage(handle_, index, overlay + 1) != FALSE;
}

void TCustomImageList::DoDraw(int index, TCanvas& canvas, int x, int y, UINT style, bool enabled) {
  if (!handle_) return;
  if (enabled) {
    if (HDC dc = canvas.Handle())
      ::ImageList_DrawEx(handle_, index, dc, x, y, 0, 0, ImageListColorToSystem(BkColor()),
                         ImageListColorToSystem(blendColor_), style);
    return;
  }
  if (!monoBitmap_) {
    monoBitmap_ = std::make_unique<TBitmap>();
    monoBitmap_->SetMonochrome(true);
  }
  monoBitmap_->SetSize(width_, height_);
  TCanvas& mono = monoBitmap_->Canvas();
  mono.Brush().SetColor(clWhite);
  mono.FillRect(RECT{0, 0, width_, height_});
  ::ImageList_DrawEx(handle_, index, mono.Handle(), 0, 0, 0, 0, CLR_DEFAULT, RGB(0, 0, 0), ILD_NORMAL);
  HDC source = mono.Handle();

  const TColor savedBrush = canvas.Brush().Color();
  const TBrushStyle savedStyle = canvas.Brush().Style();
  auto stamp = [&](int atX, int atY, TColor color) {
    canvas.Brush().SetColor(color);
    HDC dc = canvas.Handle();
    if (!dc) return;
    // One-bit source: dark pixels (0) come in as the text colour, white ones as the background.
    ::SetTextColor(dc, RGB(255, 255, 255));
    ::SetBkColor(dc, RGB(0, 0, 0));
    ::BitBlt(dc, atX, atY, width_, height_, source, 0, 0, kRopBrushWhereSource);
  };
  stamp(x + 1, y + 1, clBtnHighlight);
  stamp(x, y, clBtnShadow);
  canvas.Brush().SetColor(savedBrush);
  canvas.Brush().SetStyle(savedStyle);
}

TColor TCustomImageList::BkColor() const noexcept {
  return handle_ ? ImageListColorFromSystem(::ImageList_GetBkColor(handle_)) : bkColor_;
}

void TCustomImageList::SetBkColor(TColor color) {
  if (handle_)
    ::ImageList_SetBkColor(handle_, ImageListColorToSystem(color));
  bkColor_ = color;
  NotifyChange();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle style) {
  if (style == drawingStyle_) return;
  drawingStyle_ = style;
  NotifyChange();
}

void TCustomImageList::Assign(TCustomImageList* source) {
  if (source == this) return;
  if (!source) {
    ReleaseHandle();
    NotifyChange();
    return;
  }
  CheckSize(source->width_, source->height_);
  ChangeLock lock(*this);
  // A fresh system list: the source's size and mask setting take effect at creation.
  ReleaseHandle();
  masked_ = source->masked_;
  imageType_ = source->imageType_;
  drawingStyle_ = source->drawingStyle_;
  shareImages_ = source->shareImages_;
  allocBy_ = source->allocBy_;
  width_ = source->width_;
  height_ = source->height_;
  bkColor_ = source->BkColor();
  blendColor_ = source->blendColor_;
  PrepareWorkBitmap();
  Handle();
  AddImages(source);
  NotifyChange();
}

bool TCustomImageList::GetInstRes(HINSTANCE instance, TResType type, const wchar_t* name, int width,
                                  TLoadResources flags, TColor maskColor) {
  // As a DIB section the loaded list keeps the bitmap's colour depth instead of the system's
  // 16-colour default, which would change the colours of the images.
  const UINT loadFlags = flags | (type == TResType::rtBitmap && !(flags & lrMonoChrome) ? LR_CREATEDIBSECTION : 0);
  OwnedImageList loaded(::ImageList_LoadImageW(instance, name, width, allocBy_, ImageListColorToSystem(maskColor),
                                               ResourceTypeFlag(type), loadFlags));
  if (!loaded) return false;
  AddImagesFrom(loaded.get());
  return true;
}

bool TCustomImageList::ResInstLoad(HINSTANCE instance, TResType type, const wchar_t* name, TColor maskColor) {
  return GetInstRes(instance, type, name, width_, lrDefaultColor, maskColor);
}

bool TCustomImageList::GetResource(TResType type, const wchar_t* name, int width, TLoadResources flags,
                                   TColor maskColor) {
  return GetInstRes(::GetModuleHandleW(nullptr), type, name, width, flags, maskColor);
}

bool TCustomImageList::ResourceLoad(std::initializer_list<HMODULE> modules, TResType type, const wchar_t* name,
                                    TColor maskColor) {
  for (HMODULE module : modules)
    if (module && ResInstLoad(module, type, name, maskColor)) return true;
  return false;
}

bool TCustomImageList::FileLoad(TResType type, const wchar_t* fileName, TColor maskColor) {
  return GetInstRes(nullptr, type, fileName, width_, lrFromFile, maskColor);
}

void TCustomImageList::RegisterChanges(TChangeLink& link) {
  if (link.sender_ == this) return;
  if (link.sender_) link.sender_->UnRegisterChanges(link);
  clients_.push_back(&link);
  link.sender_ = this;
}

void TCustomImageList::UnRegisterChanges(TChangeLink& link) noexcept {
  auto it = std::find(clients_.begin(), clients_.end(), &link);
  if (it != clients_.end()) clients_.erase(it);
  if (link.sender_ == this) link.sender_ = nullptr;
}

void TCustomImageList::NotifyChange() {
  changed_ = true;
  if (updateCount_ > 0) return;
  changed_ = false;
  // A client may unregister itself or others while it is told: each is asked only while it is
  // still registered.
  const std::vector<TChangeLink*> clients = clients_;
  for (TChangeLink* link : clients)
    if (std::find(clients_.begin(), clients_.end(), link) != clients_.end()) link->Change();
  if (onChange_) onChange_(*this);
}

}  // namespace cadrelle
