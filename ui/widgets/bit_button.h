#pragma once
// A push button with a glyph beside its caption (drawn by the widget): the glyph bitmap holds
// one image, or two side by side (normal, disabled); the layout puts it left, right, above or
// below the caption, the spacing between them.
#include "support/win/unique_handle.h"
#include "ui/widgets/button.h"

namespace cadrelle::widgets {

// "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom".
enum class GlyphLayout { Left, Right, Top, Bottom };

class BitButton : public Button {
 public:
  BitButton();
  // Takes the bitmap; glyphs: how many images it holds side by side.
  void SetGlyph(win::Bitmap bitmap, int glyphs);
  HBITMAP Glyph() const noexcept { return glyph_.get(); }
  int NumGlyphs() const noexcept { return glyphs_; }
  // The size of one image (0 x 0 without glyph).
  SIZE GlyphSize() const;
  GlyphLayout Layout() const noexcept { return layout_; }
  void SetLayout(GlyphLayout value);
  int Spacing() const noexcept { return spacing_; }
  void SetSpacing(int value);

 protected:
  DWORD ButtonStyle(bool) const override { return BS_OWNERDRAW; }
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void Draw(const DRAWITEMSTRUCT& item);
  win::Bitmap glyph_;
  int glyphs_ = 1;
  GlyphLayout layout_ = GlyphLayout::Left;
  int spacing_ = 4;
};

}  // namespace cadrelle::widgets
