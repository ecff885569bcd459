#pragma once
// What a user reads in a window of the configuration program, checked against the faults a
// user meets: a control with no words, words that are an identifier rather than a text (a
// language file's key, a bare number, a key's code), and words the control cuts because its
// text is wider (or, wrapped, taller) than the room it shows. Each text is measured with the
// control's own font at the form's pixels per inch, as the control draws it: a check box's
// text beside its box, a button's between its edges, a group's after its frame's corner, a
// list's column header in its column.
#include <string>
#include <string_view>
#include <vector>

namespace cadrelle::widgets {
class Form;
}

namespace cadrelle::config::testing {

struct TextFault {
  std::string where;  // the control's path in the window's definition
  std::string what;   // the fault, with the text and the sizes
};

// Every shown text of the form's widgets.
std::vector<TextFault> CheckShownTexts(widgets::Form& form);

// Words that read as an identifier, not a text: a number ("190"), a language file's or a
// resource's key ("MW_Caption", "IDS_OK"), a key's code after its modifiers ("Win+190"), an
// unexpanded macro ("%appname%"). With `wordsOnly` (captions the program writes, not the
// user's names or windows' classes) also a name run together ("DefaultWindowRule").
bool ReadsLikeAnId(std::wstring_view text, bool wordsOnly);

}  // namespace cadrelle::config::testing
