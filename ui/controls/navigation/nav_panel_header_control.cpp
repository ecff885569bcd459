#include "ui/controls/navigation/nav_panel_header_control.h"

#include "foundation/icons/image_list_icons.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/navigation/nav_style_manager_control.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/nav_header.h"

namespace cadrelle {

void TUINavPanelHeaderControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "navpanelheader";
  AddParam("IconValue", Value(), 0);
  AddParam("StyleManager", Value(), kParamPersistable);
}

std::unique_ptr<widgets::Widget> TUINavPanelHeaderControl::CreateControl() {
  return std::make_unique<widgets::NavHeader>();
}

void TUINavPanelHeaderControl::SetupControl() {
  TUIControl::SetupControl();
  PrepareImages();
  for (const char* name : {"Caption", "IconValue", "StyleManager"}) PushParam(name);
}

void TUINavPanelHeaderControl::PrepareImages() {
  auto* header = dynamic_cast<widgets::NavHeader*>(ExistingControl());
  if (!header) return;
  const int ppi = GetElementPixelsPerInch(this);
  const int size = ::MulDiv(16, ppi, 96);
  header->NewImages(size, size);
  header->SetSpacing(::MulDiv(8, ppi, 96));
}

void TUINavPanelHeaderControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (!ExistingControl()) return;
  if (name == "IconValue") ShowIcon();
  else if (name == "StyleManager") LinkStyleManager();
}

void TUINavPanelHeaderControl::ShowIcon() {
  auto* header = dynamic_cast<widgets::NavHeader*>(ExistingControl());
  if (!header || !header->Images()) return;
  TCustomImageList& images = *header->Images();
  images.Clear();
  const std::string description = ParamText(this, "IconValue", "");
  header->SetImageIndex(description.empty() ? -1 : AddNamedIconToImageList(images, description, "", true));
}

void TUINavPanelHeaderControl::LinkStyleManager() {
  auto* header = dynamic_cast<widgets::NavHeader*>(ExistingControl());
  if (!header) return;
  // A path that finds no style manager leaves the header with its own style.
  header->SetStyleManager(FindNavStyleManager(this, ParamText(this, "StyleManager", "")));
  const int height = header->FittingHeight();
  SetMinHeight(height);
  SetHeight(height);
}

void TUINavPanelHeaderControl::ScaleForDpi(int newPpi, int oldPpi) {
  TUIControl::ScaleForDpi(newPpi, oldPpi);
  PrepareImages();
  ShowIcon();
}

}  // namespace cadrelle
