#pragma once
// Fonts and text sizes of widgets: a font description made into a font at a pixel density,
// and the size DrawText gives a text in it.
#include <windows.h>

#include <memory>
#include <string_view>

#include "support/win/unique_handle.h"
#include "ui/widgets/widget.h"

namespace cadrelle::widgets {

win::Font MakeFontHandle(const FontDescription& font, int ppi);
// One font of the description at the density, shared by every window that shows it while any
// holds it (a form of 200 controls made 200 equal fonts).
std::shared_ptr<win::Font> SharedFont(const FontDescription& font, int ppi);
// The DT_CALCRECT size of the text (format: DT_* flags; width bounds a word-wrapped text). An
// empty text, or a lone "&" while prefixes are drawn, measures as if a space followed, so an
// empty text keeps the height of one line.
SIZE MeasureText(const FontDescription& font, int ppi, std::wstring_view text, UINT format = 0, int width = 0);
// The widget's font at its pixels per inch.
SIZE MeasureWidgetText(const Widget& widget, std::wstring_view text, UINT format = 0, int width = 0);

}  // namespace cadrelle::widgets
