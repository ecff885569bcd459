#include "model/rules/model_routines.h"

#include "foundation/base/window_descriptions.h"
#include "support/regex/pattern_cache.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"

namespace cadrelle {

RegexPatternCache& ModelRegexCache() {
  static RegexPatternCache cache;
  return cache;
}

bool RegexMatch(std::string_view pattern, std::string_view text) {
  return ModelRegexCache().Matches(pattern, text);
}

bool RegexCompiles(std::string_view pattern) { return ModelRegexCache().Compiles(pattern); }

bool CaptionMatches(const TWindowInfo& info, std::string_view pattern, int mode) {
  return CaptionMatches(info, pattern, mode, ModelRegexCache());
}

std::string WindowInfoToParamText(const TWindowInfo& info) {
  std::string text = "\\wnd=" + IntegerToHex(PackedHandle(info.Wnd));
  text += "\\window_file_name=" + AnsiBytesToHex(info.FileName);
  text += "\\window_class_name=" + AnsiBytesToHex(info.WindowClass);
  text += "\\window_caption=" + AnsiBytesToHex(info.WindowCaption);
  return text;
}

}  // namespace cadrelle
