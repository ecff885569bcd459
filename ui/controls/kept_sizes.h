#pragma once
// Sizes kept between sessions (UIPreferences.ini) in the UI description's own units: pixels at
// 96 pixels per inch and the 8-point UI font, the element marked ppi="96". Kept as pixels, a size
// meant another one at another density: a column closed at 144 pixels per inch came back 1.5
// times too wide at 96, and wider with each such round. A value without the mark (kept so before)
// is pixels of a density nobody wrote down; it is taken as pixels of the density it is read at.
#include "foundation/storage/hier_storage.h"

namespace cadrelle {

// Pixels per inch times UI font points of the UI description's sizes.
inline constexpr int kDefinitionSizeScale = 96 * 8;

// Whether the element holds its size in the description's units.
bool HoldsDefinitionUnits(IHierStorage& element);

// The element's size, which the control shows at `scale` (pixels per inch times points), in
// the description's units and marked so. Without a known scale (0), or over a text that is no
// number, the text stays as it is, unmarked.
void KeepSizeInDefinitionUnits(IHierStorage& element, int scale);

}  // namespace cadrelle
