#pragma once
// The toggle button's side of the contract with the caption-button trigger: the trigger asks it
// for the height of its picture, to turn its arrow when the toggle window opens or closes, and
// gives it the rule's hint.
#include <string>
#include <string_view>

#include "hookengine/framework/part_kinds.h"

namespace cadrelle::hook {

class IToggleAgent : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{7C0E9B52-2D1B-4E4A-9E47-5B0D1E7A3C61}";
  // The height of its picture when it has one, else the button's height.
  virtual int GetImageHeight() = 0;
  virtual void UpdateTogglePicture() = 0;
  virtual void SetHint(const std::string& hint) = 0;
};

}  // namespace cadrelle::hook
