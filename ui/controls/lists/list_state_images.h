#pragma once
// The check-box images of the list control, in the order its rows index them: unchecked,
// checked, undefined, then the same three disabled. Drawn from the visual style's check box
// where one is active; else from the program's icons "StateUnChecked", "StateChecked" and
// "StateGrayed", the disabled three in grey.
#include <windows.h>
#include <commctrl.h>

namespace cadrelle {

inline constexpr int kCheckStateImageCount = 6;

// A new image list of 16 x 16 pixels at 96 ppi, scaled to ppi; the caller owns it.
HIMAGELIST MakeCheckStateImages(int ppi);

}  // namespace cadrelle
