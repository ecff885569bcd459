#pragma once
// The skin preview ("skinpreview"): the buttons of a caption-button skin in a list view, each
// on the skin's button background. It shows the images the UI description names with a param
// "IconValue_<image>", and writes their small previews as inline icon descriptions into those
// params and into the same params of the bound element. Params: skin, use_default_skin (the
// skin shown is the default one while true), ViewStyle ("vsIcon", "vsSmallIcon", "vsList",
// "vsReport"), skin_changed (set to ask for a reload; back to false without notice once done).
// A skin name the manager does not know leaves the preview as it was.
#include <memory>

#include "ui/controls/ui_control.h"

namespace cadrelle {

class TSkinManager;

namespace widgets {
class ItemListView;
}

class TUISkinPreviewControl : public TUIControl {
 public:
  TUISkinPreviewControl();
  ~TUISkinPreviewControl() override;

  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;

 private:
  widgets::ItemListView* List() const;
  void ApplyViewStyle();
  // Loads the chosen skin into the preview's own manager and fills the list again; nothing
  // when the manager knows no skin of that name.
  void Rebuild(bool askedByFlag);

  std::unique_ptr<TSkinManager> skins_;
};

// Registers "skinpreview". Call once at start, after RegisterControlClasses.
void RegisterSkinPreviewControl();

}  // namespace cadrelle
