#pragma once
// A menu's items as one line of text, for tests that compare built menus: each item's caption
// as shown, "(off)" when disabled, " [wide]" for a caption held as hexadecimal UTF-16,
// " <shortcut>" when it has one, its sub-items in braces; items separated by "|".
#include <string>

#include "support/keys/shortcut_text.h"
#include "support/menus/menu_item.h"

namespace cadrelle::testing {

inline std::wstring DescribeMenuItems(const TMenuItem& parent) {
  std::wstring text;
  for (int i = 0; i < parent.Count(); ++i) {
    const TMenuItem* item = parent.Items(i);
    if (i > 0) text += L"|";
    text += item->ShownCaption();
    if (!item->Enabled()) text += L"(off)";
    if (item->WideString()) text += L" [wide]";
    if (item->ShortCut()) text += L" <" + ShortCutToText(item->ShortCut()) + L">";
    if (item->Count() > 0) text += L"{" + DescribeMenuItems(*item) + L"}";
  }
  return text;
}

}  // namespace cadrelle::testing
