// Owner drawing of menu items in the classic flat style: system colours, a glyph column with a
// sunken frame around checked glyphs, etched separators and embossed disabled text. Sizes are
// designed at 96 DPI and multiplied by the popup's scales.
#include <cmath>

#include "support/graphics/bitmap.h"
#include "support/keys/shortcut_text.h"
#include "support/menus/menu.h"
#include "support/menus/menu_item.h"
#include "support/menus/menu_metrics.h"
#include "support/menus/popup_menu.h"

namespace cadrelle {
namespace {

constexpr int kCheckMarkBitmap = 32760;  // OBM_CHECK

int Scaled(double value, double scale) noexcept { return static_cast<int>(std::lround(value * scale)); }
int Width(const RECT& r) noexcept { return r.right - r.left; }
int Height(const RECT& r) noexcept { return r.bottom - r.top; }

// The background of a checked glyph: a checkerboard of face and highlight colour.
void FillDithered(TCanvas& canvas, const RECT& rect) {
  TBitmap pattern;
  pattern.SetSize(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pattern.Canvas().SetPixel(x, y, ((x + y) & 1) ? clBtnHighlight : clBtnFace);
  const TColor color = canvas.Brush().Color();
  canvas.Brush().SetPattern(pattern.Handle());
  canvas.FillRect(rect);
  canvas.Brush().SetPattern(nullptr);
  canvas.Brush().SetColor(color);
}

// The system check mark, its dark pixels in clBtnText, centred in the glyph rectangle.
void DrawCheckMark(TCanvas& canvas, const RECT& glyph) {
  TBitmap mark;
  if (!mark.SetHandle(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(kCheckMarkBitmap)))) return;
  mark.SetTransparent(true);
  canvas.Font().SetColor(clBtnText);
  canvas.Draw(glyph.left + (Width(glyph) - mark.Width()) / 2 + 1, glyph.top + (Height(glyph) - mark.Height()) / 2 + 1,
              mark);
}

void DrawEdgeOn(TCanvas& canvas, RECT rect, UINT edge, UINT flags) { ::DrawEdge(canvas.Handle(), &rect, edge, flags); }

// The background of a checked glyph: the face colour under the selection, else dithered.
void FillCheckedGlyph(TCanvas& canvas, const RECT& glyph, bool selected) {
  if (!selected) {
    FillDithered(canvas, glyph);
    return;
  }
  const TColor color = canvas.Brush().Color();
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(glyph);
  canvas.Brush().SetColor(color);
}

// A top-level item of the newer menus shows its state as an edge; unselected, its caption
// sits one pixel higher.
void DrawTopLevelEdge(TCanvas& canvas, RECT& rect, TOwnerDrawState state) {
  const bool selected = (state & odSelected) != 0;
  if (selected)
    DrawEdgeOn(canvas, rect, BDR_SUNKENOUTER, BF_RECT);
  else if (state & odHotLight)
    DrawEdgeOn(canvas, rect, BDR_RAISEDINNER, BF_RECT);
  if (!selected) ::OffsetRect(&rect, 0, -1);
}

// The caption's text format; a default item's font turns bold.
UINT CaptionStyle(TCanvas& canvas, TOwnerDrawState state) {
  UINT style = DT_LEFT | DT_EXPANDTABS | DT_SINGLELINE;
  if (NtFiveOrLater() && (state & odNoAccel)) style |= DT_HIDEPREFIX;
  if (state & odDefault) canvas.Font().SetStyle(canvas.Font().Style() | fsBold);
  return style;
}

// The scales of the item's popup (both 1 for other menus).
void MenuScales(const TMenuItem& item, double& spacing, double& font) {
  spacing = font = 1.0;
  if (const auto* popup = dynamic_cast<const TPopupMenu*>(item.GetParentMenu())) {
    spacing = popup->SpacingScale();
    font = popup->FontScale();
  }
}

}  // namespace

bool TMenuItem::IsTopLevel() const noexcept {
  return parent_ && dynamic_cast<const TMainMenu*>(parent_->menu_) != nullptr;
}

void TMenuItem::PaintOwnerDrawn(TCanvas& canvas, const RECT& rect, TOwnerDrawState state) {
  const bool topLevel = IsTopLevel();
  const bool newer = NewerMenus();
  if ((state & odSelected) && !(topLevel && newer)) {
    canvas.Brush().SetColor(clHighlight);
    canvas.Font().SetColor(clHighlightText);
  } else {
    canvas.Brush().SetColor(clMenu);
    canvas.Font().SetColor(newer && (state & odInactive) ? clGrayText : clMenuText);
  }
  AdvancedDrawItem(canvas, rect, state, topLevel);
}

void TMenuItem::DrawItem(TCanvas& canvas, const RECT& rect, bool selected) {
  if (onDrawItem_) onDrawItem_(*this, canvas, rect, selected);
}

void TMenuItem::AdvancedDrawItem(TCanvas& canvas, const RECT& rect, TOwnerDrawState state, bool topLevel) {
  const TMenu* menu = GetParentMenu();
  if (menu && (menu->OwnerDraw() || GetImageList()) && (onDrawItem_ || onAdvancedDrawItem_)) {
    DrawItem(canvas, rect, (state & odSelected) != 0);
    if (onAdvancedDrawItem_) onAdvancedDrawItem_(*this, canvas, rect, state);
    return;
  }
  if (menu && !menu->IsRightToLeft())
    NormalDraw(canvas, rect, state, topLevel);
  else
    MirroredDraw(canvas, rect, state, topLevel);
}

void TMenuItem::DrawGlyph(TCanvas& canvas, const RECT& g, TCustomImageList* images) {
  if (images) {
    if (imageIndex_ >= 0 && imageIndex_ < images->Count())
      images->Draw(canvas, g.left, g.top, imageIndex_, enabled_);
    else
      DrawCheckMark(canvas, g);
    return;
  }
  TBitmap& bitmap = Bitmap();
  RECT target = g;
  if (bitmap.Width() < Width(g)) {
    target.left += (Width(g) - bitmap.Width()) / 2 + 1;
    target.right = target.left + bitmap.Width();
  }
  if (bitmap.Height() < Height(g)) {
    target.top += (Height(g) - bitmap.Height()) / 2 + 1;
    target.bottom = target.top + bitmap.Height();
  }
  canvas.StretchDraw(target, bitmap);
}

TMenuItem::GlyphChoice TMenuItem::ChooseGlyph(TCustomImageList* images) const {
  const bool drawImage =
      images && ((imageIndex_ >= 0 && imageIndex_ < images->Count()) || (checked_ && !HasBitmap()));
  if (!drawImage && !HasBitmap()) return {};
  if (!drawImage) return {true, nullptr, 16, 16};
  return {true, images, images->Width(), images->Height()};
}

void TMenuItem::NormalDraw(TCanvas& canvas, RECT r, TOwnerDrawState state, bool topLevel) {
  const bool selected = (state & odSelected) != 0;
  const bool newer = NewerMenus();
  TCustomImageList* images = GetImageList();
  if (!selected) canvas.FillRect(r);
  RECT g{r.left + 1, r.top + 1, r.left + 1, r.top + 1};
  bool glyph = false;
  if (IsLine()) {
    canvas.FillRect(r);
    g.left = 0;
    g.right = -4;
  } else {
    const GlyphChoice chosen = ChooseGlyph(images);
    glyph = chosen.shown;
    if (glyph) {
      if (chosen.images && chosen.height < Height(r)) g.top += (Height(r) - chosen.height) / 2 - 1;
      g.right = g.left + chosen.width;
      g.bottom = g.top + chosen.height;
      if (checked_) {
        ++g.right;
        ++g.bottom;
        FillCheckedGlyph(canvas, g, selected);
        ++g.left;
        ++g.top;
      }
      if (ShownCaption().empty()) ::OffsetRect(&g, 1, 1);
      DrawGlyph(canvas, g, chosen.images);
      if (checked_) {
        --g.right;
        --g.bottom;
      }
    } else if (images && !topLevel) {
      g.right = g.left + images->Width();
      g.bottom = g.top + images->Height();
    }
  }
  g.left -= 1;
  g.top -= 1;
  g.right += 2;
  g.bottom += 2;
  if (checked_ || (selected && glyph))
    DrawEdgeOn(canvas, RECT{g.left - 1, g.top - 1, g.right, g.bottom}, checked_ ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
               BF_RECT);

  const std::wstring caption = ShownCaption();
  if (caption.empty()) return;
  if (selected) {
    if (glyph) r.left = g.right + 1;
    if (!(topLevel && newer)) canvas.Brush().SetColor(clHighlight);
    canvas.FillRect(r);
  }
  if (topLevel && newer) DrawTopLevelEdge(canvas, r, state);
  if (!(selected && glyph)) r.left = g.right + 1;
  r.left += 2;
  r.right -= 1;
  const UINT style = CaptionStyle(canvas, state);
  const RECT s = r;
  DoDrawText(canvas, caption, r, selected, style | DT_CALCRECT | DT_NOCLIP);
  ::OffsetRect(&r, 0, (Height(s) - Height(r)) / 2);
  if (topLevel && selected && newer) ::OffsetRect(&r, 1, 0);
  DoDrawText(canvas, caption, r, selected, style);
  if (shortCut_ != 0 && !topLevel) {
    r.left = r.right;
    r.right = s.right - 10;
    DoDrawText(canvas, ShortCutToText(shortCut_), r, selected, DT_RIGHT);
  }
}

void TMenuItem::MirroredDraw(TCanvas& canvas, RECT r, TOwnerDrawState state, bool topLevel) {
  const bool selected = (state & odSelected) != 0;
  const bool newer = NewerMenus();
  TCustomImageList* images = GetImageList();
  if (!selected) canvas.FillRect(r);
  RECT g{r.right - 1, r.top + 1, r.right - 1, r.top + 1};
  bool glyph = false;
  if (IsLine()) {
    canvas.FillRect(r);
    g.left = r.right + 1;
    g.right = 0;
  } else {
    const GlyphChoice chosen = ChooseGlyph(images);
    glyph = chosen.shown;
    if (glyph) {
      g.left = g.right - chosen.width;
      g.bottom = g.top + chosen.height;
      if (checked_) {
        --g.left;
        ++g.bottom;
        FillCheckedGlyph(canvas, g, selected);
        --g.right;
        ++g.top;
      }
      DrawGlyph(canvas, g, chosen.images);
      if (checked_) {
        ++g.left;
        --g.bottom;
      }
    } else if (images && !topLevel) {
      g.left = g.right - images->Width();
      g.bottom = g.top + images->Height();
    }
  }
  g.left -= 1;
  g.top -= 1;
  g.right += 2;
  g.bottom += 2;
  if (checked_ || (selected && glyph)) DrawEdgeOn(canvas, g, checked_ ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);

  const std::wstring caption = ShownCaption();
  if (selected) {
    if (glyph) r.right = g.left - 1;
    if (!(topLevel && newer)) canvas.Brush().SetColor(clHighlight);
    canvas.FillRect(r);
  }
  if (topLevel && newer) DrawTopLevelEdge(canvas, r, state);
  if (!(selected && glyph)) r.right = g.left - 1;
  r.right -= 2;
  r.left += 1;
  const UINT style = CaptionStyle(canvas, state);
  const RECT s = r;
  DoDrawText(canvas, caption, r, selected, style | DT_CALCRECT | DT_NOCLIP);
  ::OffsetRect(&r, 0, (Height(s) - Height(r)) / 2);
  r.left = s.left;
  r.right = s.right;
  if (topLevel && selected && newer) ::OffsetRect(&r, 1, 0);
  DoDrawText(canvas, caption, r, selected, style);
  if (shortCut_ != 0 && !topLevel) {
    const std::wstring text = ShortCutToText(shortCut_);
    r.left = 10;
    r.right = r.left + canvas.TextExtent(text).cx;
    DoDrawText(canvas, text, r, selected, DT_RIGHT);
  }
}

void TMenuItem::DoDrawText(TCanvas& canvas, std::wstring_view text, RECT& rect, bool selected, UINT flags) {
  const TMenu* menu = GetParentMenu();
  if (menu && menu->IsRightToLeft()) flags |= DT_RIGHT | DT_RTLREADING;
  std::wstring shown(text);
  const bool measuring = (flags & DT_CALCRECT) != 0;
  if (measuring && (shown.empty() || shown == L"&")) shown += L' ';
  if (shown != L"-") {
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    if (default_) canvas.Font().SetStyle(canvas.Font().Style() | fsBold);
    if (!enabled_) {
      if (!selected) {
        ::OffsetRect(&rect, 1, 1);
        canvas.Font().SetColor(clBtnHighlight);
        ::DrawTextW(canvas.Handle(), shown.c_str(), static_cast<int>(shown.size()), &rect, flags);
        ::OffsetRect(&rect, -1, -1);
      }
      canvas.Font().SetColor(selected && ColorToRGB(clHighlight) == ColorToRGB(clBtnShadow) ? clBtnHighlight
                                                                                          : clBtnShadow);
    }
    ::DrawTextW(canvas.Handle(), shown.c_str(), static_cast<int>(shown.size()), &rect, flags);
  } else if (!measuring) {
    RECT line = rect;
    line.top += 4;
    DrawEdgeOn(canvas, line, EDGE_ETCHED, BF_TOP);
  }
}

void TMenuItem::MeasureItem(TCanvas& canvas, int& width, int& height) {
  double s = 1.0;
  double f = 1.0;
  MenuScales(*this, s, f);
  const bool topLevel = IsTopLevel();
  TCustomImageList* images = GetImageList();
  NONCLIENTMETRICSW metrics;
  const bool haveMetrics = ReadNonClientMetrics(metrics);
  if (topLevel && haveMetrics) {
    width = metrics.iMenuWidth;
    height = metrics.iMenuHeight;
  }
  bool glyph = false;
  if (IsLine()) {
    height = Scaled(5, s);
    width = -2;
  } else if (!images || (imageIndex_ < 0 && topLevel)) {
    if (HasBitmap()) {
      width = 16;
      if (!topLevel) height = 16;
      glyph = true;
    } else {
      width = -7;
    }
  } else {
    if (!topLevel) {
      if (haveMetrics) height = Scaled(metrics.iMenuHeight, f);
      if (height < images->Height()) height = images->Height();
      if (ShownCaption().empty()) height = Scaled(4, s) + images->Height();
    }
    width = images->Width();
    glyph = true;
  }
  if (!topLevel) height += Scaled(2, s);
  const std::wstring caption = ShownCaption();
  if (!caption.empty()) {
    if (glyph && !topLevel) width += Scaled(15, s);
    std::wstring text = caption;
    if (shortCut_ != 0) text += ShortCutToText(shortCut_);
    RECT r{};
    DoDrawText(canvas, text, r, false, DT_LEFT | DT_EXPANDTABS | DT_SINGLELINE | DT_NOCLIP | DT_CALCRECT);
    width += Width(r) + Scaled(7, s);
  } else if (images && (imageIndex_ >= 0 || !topLevel)) {
    width += Scaled(5, s) - ::GetSystemMetrics(SM_CXMENUCHECK);
  }
  if (onMeasureItem_) onMeasureItem_(*this, canvas, width, height);
}

}  // namespace cadrelle
