#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/graphics/image_list.h"
#include "support/tests/graphics_test_support.h"
#include "support/tests/helpers/source_files.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

using namespace test;

template <class F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const EInvalidOperation& e) {
    return e.what();
  }
  return "";
}

// A shown window that paints itself with a callback (so any repaint shows the same).
class PaintedWindow {
 public:
  using Paint = std::function<void(TCanvas&)>;
  explicit PaintedWindow(Paint paint) : paint_(std::move(paint)) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &PaintedWindow::Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CadrelleImageListTestWindow";
    ::RegisterClassW(&wc);
    window_.reset(::CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"", WS_POPUP, 40, 40, 32, 32, nullptr,
                                    nullptr, wc.hInstance, this));
    ::ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
  }
  // Pumps messages until the window has painted and nothing is left to paint (false when that
  // does not happen within a generous guard).
  bool WaitPainted() {
    const ULONGLONG deadline = ::GetTickCount64() + 20000;
    for (;;) {
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
      if (paints_ > 0 && !::GetUpdateRect(window_.get(), nullptr, FALSE)) return true;
      const ULONGLONG now = ::GetTickCount64();
      if (now >= deadline) return false;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    }
  }
  // The window's pixels, copied from its DC.
  std::unique_ptr<TBitmap> Shot(int width, int height) {
    auto shot = FilledBitmap(width, height, kWhite);
    win::WindowDc dc(window_.get());
    ::BitBlt(shot->Canvas().Handle(), 0, 0, width, height, dc.get(), 0, 0, SRCCOPY);
    return shot;
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE)
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<PaintedWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && msg == WM_ERASEBKGND) return 1;
    if (self && msg == WM_PAINT) {
      win::PaintDc dc(hwnd);
      TCanvas canvas;
      canvas.SetHandle(dc.get());
      self->paint_(canvas);
      ++self->paints_;
      return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  Paint paint_;
  int paints_ = 0;
  win::Window window_;
};

ComponentPtr<TCustomImageList> ListOf(std::initializer_list<COLORREF> colors) {
  auto list = TCustomImageList::CreateSize(16, 16);
  for (COLORREF c : colors) list->Add(FilledBitmap(16, 16, c).get(), nullptr);
  return list;
}

TEST(ImageList, SizesAndIndexes) {
  struct Size {
    int w, h;
  };
  for (Size s : {Size{0, 16}, Size{16, 32769}, Size{-3, 16}, Size{16, 0}})
    EXPECT_EQ(ErrorOf([&] { TCustomImageList::CreateSize(s.w, s.h); }), "Invalid image size") << s.w << "x" << s.h;
  EXPECT_EQ(TCustomImageList::CreateSize(1, 32768)->Height(), 32768);

  auto list = ListOf({kRed, kGreen, kBlue});
  ASSERT_EQ(Letters(*list), "RGB");
  auto image = FilledBitmap(16, 16, kYellow);
  EXPECT_EQ(ErrorOf([&] { list->Delete(3); }), "Invalid ImageList Index");
  EXPECT_EQ(ErrorOf([&] { list->Delete(-2); }), "Invalid ImageList Index");
  EXPECT_EQ(ErrorOf([&] { list->Insert(4, image.get(), nullptr); }), "Invalid ImageList Index");
  EXPECT_EQ(ErrorOf([&] { list->Insert(-1, image.get(), nullptr); }), "Invalid ImageList Index");
  EXPECT_EQ(ErrorOf([&] { list->Move(0, 3); }), "Invalid ImageList Index");
  EXPECT_EQ(ErrorOf([&] { list->Add(FilledBitmap(8, 16, kRed).get(), nullptr); }), "Invalid image size");
  EXPECT_EQ(ErrorOf([&] { list->Add(image.get(), FilledBitmap(16, 15, kBlack).get()); }), "Invalid image size");
  EXPECT_EQ(ErrorOf([&] { list->SetWidth(0); }), "Invalid image size");
  EXPECT_EQ(Letters(*list), "RGB") << "failed calls change nothing";

  // A wider image is a strip of images.
  auto wide = FilledBitmap(40, 16, kYellow);
  wide->Canvas().Brush().SetColor(static_cast<TColor>(kRed));
  wide->Canvas().FillRect(RECT{16, 0, 40, 16});
  EXPECT_EQ(list->Add(wide.get(), nullptr), 3);
  EXPECT_EQ(Letters(*list), "RGBYR");

  list->Delete(-1);
  EXPECT_EQ(list->Count(), 0);
  list->Add(image.get(), nullptr);
  list->SetWidth(16);
  EXPECT_EQ(list->Count(), 1) << "the same width keeps the images";
  list->SetWidth(20);
  EXPECT_EQ(list->Count(), 0) << "a new width removes them";
  list->Add(FilledBitmap(20, 16, kBlue).get(), nullptr);
  list->SetHeight(18);
  EXPECT_EQ(list->Count(), 0);

  // Without images nothing stands in: a black image with an opaque mask.
  auto plain = TCustomImageList::CreateSize(16, 16);
  EXPECT_EQ(plain->Add(nullptr, nullptr), 0);
  auto target = FilledBitmap(20, 20, kWhite);
  plain->Draw(target->Canvas(), 2, 2, 0);
  EXPECT_EQ(PixelOf(*target, 2, 2), kBlack);
  EXPECT_EQ(PixelOf(*target, 17, 17), kBlack);
  EXPECT_EQ(PixelOf(*target, 18, 18), kWhite);
  EXPECT_EQ(plain->AddIcon(nullptr), 1);
  EXPECT_EQ(ImagePixel(*plain, 1, 8, 8), kBlack);
}

TEST(ImageList, InsertMoveReplace) {
  auto list = ListOf({kRed, kGreen, kBlue});
  list->Insert(0, FilledBitmap(16, 16, kYellow).get(), nullptr);
  EXPECT_EQ(Letters(*list), "YRGB");
  list->Insert(4, FilledBitmap(16, 16, kWhite, TBitmapHandleType::bmDDB).get(), nullptr);
  EXPECT_EQ(Letters(*list), "YRGBW");
  list->Insert(2, nullptr, nullptr);
  EXPECT_EQ(Letters(*list), "YRKGBW");
  list->Move(0, 3);
  EXPECT_EQ(Letters(*list), "RKGYBW");
  list->Move(5, 0);
  EXPECT_EQ(Letters(*list), "WRKGYB");
  list->Delete(2);
  list->Replace(0, FilledBitmap(16, 16, kMagenta).get(), nullptr);
  EXPECT_EQ(Letters(*list), "MRGYB");

  // A masked insert and replace: the frame colour becomes transparent (white in GetBitmap).
  list->InsertMasked(1, *FramedBitmap(kBlue, kGreen), static_cast<TColor>(kGreen));
  EXPECT_EQ(Letters(*list), "MBRGYB");
  EXPECT_EQ(ImagePixel(*list, 1, 0, 0), kWhite);
  list->ReplaceMasked(2, *FramedBitmap(kYellow, kRed), static_cast<TColor>(kRed));
  EXPECT_EQ(Letters(*list), "MBYGYB");
  EXPECT_EQ(ImagePixel(*list, 2, 1, 1), kWhite);
  EXPECT_EQ(ErrorOf([&] { list->ReplaceMasked(6, *FramedBitmap(kRed, kRed), clNone); }), "Unable to Replace Image");
  EXPECT_EQ(ErrorOf([&] { list->Replace(6, FilledBitmap(16, 16, kRed).get(), nullptr); }),
            "Unable to Replace Image");
  EXPECT_EQ(list->Count(), 6);

  // Icons out of and into the list.
  TIcon icon;
  list->GetIcon(3, icon);
  ASSERT_FALSE(icon.Empty());
  EXPECT_EQ(icon.Width(), 16);
  EXPECT_EQ(icon.Height(), 16);
  EXPECT_EQ(list->AddIcon(&icon), 6);
  list->InsertIcon(0, &icon);
  list->ReplaceIcon(7, &icon);
  EXPECT_EQ(Letters(*list), "GMBYGYBG");
  EXPECT_EQ(ErrorOf([&] { list->ReplaceIcon(-1, &icon); }), "Unable to Replace Image");
  EXPECT_EQ(list->Count(), 8);
  auto onCanvas = FilledBitmap(16, 16, kWhite);
  onCanvas->Canvas().Draw(0, 0, icon);
  EXPECT_EQ(PixelOf(*onCanvas, 8, 8), kGreen);
  auto big = TCustomImageList::CreateSize(32, 32);
  EXPECT_EQ(ErrorOf([&] { big->AddIcon(&icon); }), "Invalid image size");
}

TEST(ImageList, MasksAndDrawing) {
  auto list = TCustomImageList::CreateSize(16, 16);
  list->AddMasked(*FramedBitmap(kRed, kMagenta), static_cast<TColor>(kMagenta));
  list->AddMasked(*FramedBitmap(kRed, kMagenta), -1);  // no mask colour: all opaque
  auto target = FilledBitmap(40, 20, kNavy);
  list->Draw(target->Canvas(), 0, 0, 0);
  list->Draw(target->Canvas(), 20, 0, 1);
  EXPECT_EQ(PixelOf(*target, 0, 0), kNavy);
  EXPECT_EQ(PixelOf(*target, 8, 8), kRed);
  EXPECT_EQ(PixelOf(*target, 20, 0), kMagenta);

  auto unmasked = TCustomImageList::CreateSize(16, 16);
  unmasked->SetMasked(false);
  unmasked->AddMasked(*FramedBitmap(kRed, kMagenta), static_cast<TColor>(kMagenta));
  unmasked->Draw(target->Canvas(), 0, 0, 0);
  EXPECT_EQ(PixelOf(*target, 0, 0), kMagenta);

  // A background colour fills what the mask leaves out.
  list->SetBkColor(static_cast<TColor>(kYellow));
  EXPECT_EQ(list->BkColor(), static_cast<TColor>(kYellow));
  list->Draw(target->Canvas(), 0, 0, 0);
  EXPECT_EQ(PixelOf(*target, 0, 0), kYellow);
  list->SetBkColor(clNone);
  EXPECT_EQ(list->BkColor(), clNone);

  // Disabled: a black glyph on white comes out as a highlight copy one pixel right and down
  // under a shadow copy; the white of the image leaves the target alone.
  auto glyphs = TCustomImageList::CreateSize(16, 16);
  auto glyph = FilledBitmap(16, 16, kWhite);
  glyph->Canvas().Brush().SetColor(clBlack);
  glyph->Canvas().FillRect(RECT{4, 4, 8, 8});
  glyphs->Add(glyph.get(), nullptr);
  auto disabled = FilledBitmap(32, 32, kNavy);
  disabled->Canvas().Brush().SetColor(static_cast<TColor>(kBlue));
  glyphs->Draw(disabled->Canvas(), 8, 8, 0, false);
  const COLORREF shadow = ColorToRGB(clBtnShadow);
  const COLORREF highlight = ColorToRGB(clBtnHighlight);
  ASSERT_NE(shadow, highlight);
  ASSERT_NE(shadow, kNavy);
  ASSERT_NE(highlight, kNavy);
  struct Expect {
    int x, y;
    COLORREF color;
  };
  const Expect expected[] = {
      {12, 12, shadow}, {15, 15, shadow}, {15, 12, shadow},       // the glyph, in shadow
      {16, 16, highlight}, {16, 13, highlight}, {13, 16, highlight},  // the highlight below and right
      {16, 12, kNavy}, {12, 16, kNavy}, {11, 11, kNavy},          // nothing beyond
      {9, 9, kNavy}, {23, 23, kNavy}, {24, 24, kNavy},
  };
  for (const Expect& e : expected) EXPECT_EQ(PixelOf(*disabled, e.x, e.y), e.color) << e.x << "," << e.y;
  EXPECT_EQ(disabled->Canvas().Brush().Color(), static_cast<TColor>(kBlue)) << "the canvas keeps its brush";

  // The same on a window that paints it, read back from a shot of the window.
  PaintedWindow window([&](TCanvas& canvas) {
    canvas.Brush().SetColor(static_cast<TColor>(kNavy));
    canvas.FillRect(RECT{0, 0, 32, 32});
    glyphs->Draw(canvas, 8, 8, 0, false);
  });
  ASSERT_TRUE(window.WaitPainted());
  auto shot = window.Shot(32, 32);
  for (const Expect& e : expected) EXPECT_EQ(PixelOf(*shot, e.x, e.y), e.color) << "on the window " << e.x << "," << e.y;
}

TEST(ImageList, StripsFromResourcesAndFiles) {
  const HINSTANCE module = ::GetModuleHandleW(nullptr);
  auto list = TCustomImageList::CreateSize(16, 16);
  ASSERT_TRUE(list->GetInstRes(module, TResType::rtBitmap, L"IMAGE_STRIP", 16, lrDefaultColor,
                               static_cast<TColor>(kMagenta)));
  EXPECT_EQ(Letters(*list), "RGBY");
  EXPECT_EQ(ImagePixel(*list, 2, 0, 0), kWhite) << "the mask colour is transparent";
  auto target = FilledBitmap(16, 16, kNavy);
  list->Draw(target->Canvas(), 0, 0, 3);
  EXPECT_EQ(PixelOf(*target, 1, 1), kNavy);
  EXPECT_EQ(PixelOf(*target, 2, 2), kYellow);

  EXPECT_FALSE(list->ResInstLoad(module, TResType::rtBitmap, L"NO_SUCH_STRIP", static_cast<TColor>(kMagenta)));
  EXPECT_FALSE(list->ResourceLoad({nullptr, module}, TResType::rtBitmap, L"NO_SUCH_STRIP", clNone));
  EXPECT_EQ(list->Count(), 4);
  ASSERT_TRUE(list->ResourceLoad({::GetModuleHandleW(L"kernel32.dll"), module}, TResType::rtBitmap,
                                 L"IMAGE_STRIP", clNone));
  EXPECT_EQ(Letters(*list), "RGBYRGBY");
  EXPECT_EQ(ImagePixel(*list, 4, 0, 0), kMagenta) << "without a mask colour the frame stays";

  auto fromFile = TCustomImageList::CreateSize(16, 16);
  ASSERT_TRUE(fromFile->FileLoad(TResType::rtBitmap, testing::SourcePath("support/tests/fixtures/image_strip.bmp").c_str(), static_cast<TColor>(kMagenta)));
  EXPECT_EQ(Letters(*fromFile), "RGBY");
  EXPECT_FALSE(fromFile->FileLoad(TResType::rtBitmap, L"Z:\\no\\such\\strip.bmp", clNone));
  EXPECT_EQ(fromFile->Count(), 4);

  // A copy takes settings, size and images.
  auto copy = TCustomImageList::CreateSize(8, 8);
  copy->Assign(list.get());
  EXPECT_EQ(copy->Width(), 16);
  EXPECT_EQ(Letters(*copy), "RGBYRGBY");
  EXPECT_EQ(ImagePixel(*copy, 0, 0, 0), kWhite);
  copy->Assign(nullptr);
  EXPECT_FALSE(copy->HandleAllocated());
  EXPECT_EQ(copy->Count(), 0);
}

// A holder of an image list as a menu holds one: it redraws on every change and forgets the
// list when that is freed.
class ImageHolder : public TComponent {
 public:
  explicit ImageHolder(TComponent* owner) : TComponent(owner), link_([this](TCustomImageList&) { ++changes; }) {}
  void SetImages(TCustomImageList* images) {
    if (images_) images_->UnRegisterChanges(link_);
    images_ = images;
    if (images_) {
      images_->RegisterChanges(link_);
      FreeNotification(images_);
    }
  }
  TCustomImageList* Images() const { return images_; }
  int changes = 0;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == images_) SetImages(nullptr);
  }

 private:
  TChangeLink link_;
  TCustomImageList* images_ = nullptr;
};

TEST(ImageList, ChangeLinks) {
  auto list = TCustomImageList::CreateSize(16, 16);
  std::vector<std::string> seen;
  TChangeLink first([&](TCustomImageList& sender) { seen.push_back(&sender == list.get() ? "first" : "?"); });
  list->RegisterChanges(first);
  int own = 0;
  list->SetOnChange([&](TCustomImageList&) { ++own; });
  {
    TChangeLink second([&](TCustomImageList&) { seen.push_back("second"); });
    list->RegisterChanges(second);
    list->Add(nullptr, nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(second.Sender(), list.get());
  }
  seen.clear();
  list->Insert(0, nullptr, nullptr);  // one report for the whole insert
  list->SetWidth(20);                 // and for the resize with its removal
  list->Move(0, 0);                   // nothing moved, nothing reported
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "first"}));
  EXPECT_EQ(own, 3);
  EXPECT_THROW(list->Delete(0), EInvalidOperation);
  EXPECT_EQ(seen.size(), 2u) << "a refused change is not reported";

  // A link moves to the list it registers with.
  auto other = TCustomImageList::CreateSize(16, 16);
  other->RegisterChanges(first);
  seen.clear();
  list->Add(nullptr, nullptr);
  other->Add(nullptr, nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"?"}));
  other.reset();
  EXPECT_EQ(first.Sender(), nullptr) << "a freed list lets its links go";

  auto holder = MakeComponent<ImageHolder>(nullptr);
  holder->SetImages(list.get());
  list->Add(nullptr, nullptr);
  EXPECT_EQ(holder->changes, 1);
  list.reset();
  EXPECT_EQ(holder->Images(), nullptr);
}

TEST(ImageList, OwnedByAComponent) {
  auto holder = MakeComponent<ImageHolder>(nullptr);
  TCustomImageList* images = MakeOwnedComponent<TCustomImageList>(*holder);
  EXPECT_EQ(images->Width(), 16);
  auto user = MakeComponent<ImageHolder>(nullptr);
  user->SetImages(images);
  holder.reset();  // frees the list it owns; the user hears of it
  EXPECT_EQ(user->Images(), nullptr);
}

}  // namespace
}  // namespace cadrelle
