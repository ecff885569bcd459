#include "hookengine/framework/menu_text.h"

#include "support/text/hex_text.h"

namespace cadrelle::hook {
namespace {

const char* BoolWord(bool value) { return value ? "True" : "False"; }

}  // namespace

std::string MakeMenuItemText(std::string_view name, std::string_view caption, bool enabled,
                             bool checked, bool hexCaption) {
  std::string text = "\\name=";
  text += name;
  text += "\\type=item\\Enabled=";
  text += BoolWord(enabled);
  text += "\\checked=";
  text += BoolWord(checked);
  if (hexCaption) {
    text += "\\hex_caption=";
    text += AnsiBytesToHex(caption);
  } else {
    text += "\\Caption=";
    text += caption;
  }
  return text;
}

std::string MakeSeparatorText(std::string_view name) {
  std::string text = "\\name=";
  text += name;
  text += "\\type=separator";
  return text;
}

std::string MakeSubmenuText(std::string_view name, std::string_view caption,
                            std::string_view itemsText) {
  std::string text = "\\name=";
  text += name;
  text += "\\type=menu\\Caption=";
  text += caption;
  text += "\\items={";
  text += itemsText;
  text += '}';
  return text;
}

std::string MenuItemPair(std::string_view itemText) {
  std::string text = "\\item={";
  text += itemText;
  text += '}';
  return text;
}

}  // namespace cadrelle::hook
