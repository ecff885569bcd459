#pragma once
// Menus from the descriptions actions give (menu_text.h): FillMenuFromStructure appends one
// item per "item" pair to a menu item and gives it the image list of an "image_list" pair.
//
// Item pairs, later ones overriding earlier ones: "name" (reported by a click: the item's
// Name), "Caption", "hex_caption" (hex of ANSI bytes), "Enabled", "checked", "type"
// ("separator" makes the caption "-", "menubreak" and "menubarbreak" start a column), "items"
// (a nested description: the item becomes a sub-menu and only its sub-items click),
// "image_index" (-1 when not a number), "res_name" (the item's bitmap from a bitmap resource of
// the hook library). A new item is visible, enabled and unchecked, clicks to the handler and
// carries the tag; it is appended once all its pairs are applied.
//
// Image-list pairs, in order: "mask_color" (for the "res_name" pairs after it; none by default),
// "width" and "height" (the image size; a value that is not a positive number is ignored),
// "res_name" (a bitmap strip of the hook library cut into images of the current size). The list
// is owned by the filled item and replaces the one it made there before.
#include <windows.h>

#include <cstdint>
#include <string_view>

#include "support/menus/menu_item.h"

namespace cadrelle::hook {

// Nothing for a null item or an empty text.
void FillMenuFromStructure(TMenuItem* item, std::string_view text, const TMenuItem::NotifyEvent& onClick,
                           std::intptr_t tag);

}  // namespace cadrelle::hook
