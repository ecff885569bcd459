#pragma once
// The texts in which actions describe their menus: a backslash descriptor whose "item" pairs
// each hold one item description (and an optional "image_list" pair an image-list
// description). Callers put each item text into a description as "\item={" + text + "}".
// Nothing here is escaped or braced: a caption that may hold "\", "=" or braces goes through
// the hex form.
#include <string>
#include <string_view>

namespace cadrelle::hook {

// \name=N\type=item\Enabled=True|False\checked=True|False, then \hex_caption= and the
// upper-case hex of the caption's ANSI bytes, or \Caption= and the caption.
std::string MakeMenuItemText(std::string_view name, std::string_view caption, bool enabled,
                             bool checked, bool hexCaption);
// \name=N\type=separator
std::string MakeSeparatorText(std::string_view name);
// \name=N\type=menu\Caption=C\items={ITEMS}
std::string MakeSubmenuText(std::string_view name, std::string_view caption,
                            std::string_view itemsText);
// \item={TEXT}: one item text as a pair of a menu description.
std::string MenuItemPair(std::string_view itemText);

}  // namespace cadrelle::hook
