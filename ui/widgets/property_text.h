#pragma once
// Widget properties written as text in the UI description documents: alignment names
// ("alClient"), anchor sets ("[akLeft,akTop]"), colour names ("clWindow", "clRed") or numbers,
// font style sets ("[fsBold]"). A text that is none of these raises EPropertyError naming the
// property and the text; nothing is changed then.
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/graphics/colors.h"
#include "support/graphics/font_brush.h"
#include "ui/widgets/widget_types.h"

namespace cadrelle::widgets {

class EPropertyError : public std::runtime_error {
 public:
  EPropertyError(std::string_view property, std::wstring_view text);
  const std::string& Property() const noexcept { return property_; }
  const std::wstring& Text() const noexcept { return text_; }

 private:
  std::string property_;
  std::wstring text_;
};

Align AlignFromText(std::string_view property, std::wstring_view text);
std::wstring AlignToText(Align align);
Anchors AnchorsFromText(std::string_view property, std::wstring_view text);
std::wstring AnchorsToText(Anchors anchors);
// A name of the colour table ("clWindow", "clRed", any case), a decimal number, or "$" / "0x"
// followed by hex digits (0x00BBGGRR as stored).
TColor ColorFromText(std::string_view property, std::wstring_view text);
// A set "[fsBold,fsItalic]" or a single name "fsBold"; "[]" is no style.
TFontStyles FontStyleFromText(std::string_view property, std::wstring_view text);
// An integer with an optional sign ("+2", "-1", "10").
int IntegerFromText(std::string_view property, std::wstring_view text);

// One of the names ("taCenter" among {"taLeftJustify", "taRightJustify", "taCenter"}, any
// case): its position.
int ChoiceFromText(std::string_view property, std::wstring_view text, std::initializer_list<const wchar_t*> names);
// A set of the names ("[hcShift,hcAlt]", "[]" none): bit i stands for the name at i.
unsigned ChoiceSetFromText(std::string_view property, std::wstring_view text,
                           std::initializer_list<const wchar_t*> names);

}  // namespace cadrelle::widgets
