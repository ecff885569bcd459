#include "ui/controls/navigation/nav_panel_control.h"

#include <climits>

#include "foundation/icons/image_list_icons.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/navigation/nav_style_manager_control.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/nav_pane.h"

namespace cadrelle {

// ------------------------------------------------------------------------------ the pane

void TUINavPanelControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "navpanel";
  contentItemType_ = "navpage";
  contentItemTag_ = "page";
  AddParam("LeadControlChild", Value(), 0);
  AddParam("MaximizedCount", Value::Int32(INT_MAX), 0);
  AddParam("StyleManager", Value(), 0);
  movingFocus_ = false;
}

std::unique_ptr<widgets::Widget> TUINavPanelControl::CreateControl() { return std::make_unique<widgets::NavPane>(); }

widgets::NavPane* TUINavPanelControl::Pane() const { return dynamic_cast<widgets::NavPane*>(ExistingControl()); }

void TUINavPanelControl::SetupControl() {
  TUIControl::SetupControl();
  widgets::NavPane& pane = *Pane();
  pane.SetDoubleBuffered(false);
  const int ppi = GetElementPixelsPerInch(this);
  pane.NewImages(::MulDiv(16, ppi, 96), ::MulDiv(24, ppi, 96));
  pane.OnSplitterMoved.Set([this](widgets::NavPane& sender) {
    SetParam("MaximizedCount", Value::Int32(sender.MaximizedCount()));
  });
  TakePopupMenu();
  PushParam("StyleManager");
}

// The context menu the base built from the "popupmenu" child drops from the pane's chevron
// instead.
void TUINavPanelControl::TakePopupMenu() {
  widgets::NavPane* pane = Pane();
  if (!pane) return;
  pane->SetPopupMenu(nullptr);
  pane->SetDropdownMenu(BuiltPopupMenu());
}

void TUINavPanelControl::ScaleForDpi(int newPpi, int oldPpi) {
  TUIControl::ScaleForDpi(newPpi, oldPpi);
  TakePopupMenu();  // the base built the menu anew
}

void TUINavPanelControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  widgets::NavPane* pane = Pane();
  if (!pane) return;
  if (name == "LeadControlChild") SelectPageOf(newValue.Query<IUIControl>().get());
  else if (name == "MaximizedCount") pane->SetMaximizedCount(ParamInt(this, "MaximizedCount", INT_MAX));
  else if (name == "StyleManager")
    pane->SetStyleManager(FindNavStyleManager(this, ParamText(this, "StyleManager", "")));
}

void TUINavPanelControl::ShowControl() {
  TUIControl::ShowControl();
  PushParam("MaximizedCount");
  PushParam("LeadControlChild");
  Pane()->OnChange.Set([this](widgets::NavPane&) { PageChanged(); });
}

void TUINavPanelControl::HideControl() {
  if (widgets::NavPane* pane = Pane()) pane->OnChange.Set(nullptr);
  TUIControl::HideControl();
}

void TUINavPanelControl::ClearOwner() {
  params_.SetValue("LeadControlChild", Value());
  TUIControl::ClearOwner();
}

void TUINavPanelControl::SelectPageOf(IUIControl* control) {
  widgets::NavPane* pane = Pane();
  if (!control || !pane || movingFocus_ || IsContentEmpty()) return;
  RefPtr<IBOMCollection> content = GetContent();
  for (int i = 0; i < content->Count(); ++i) {
    RefPtr<IUIControl> page = content->GetItemI(i).Query<IUIControl>();
    const std::string name = page ? ParamText(page.get(), "ControlName", kUndefinedName) : std::string();
    if (name.empty() || name == kUndefinedName || page->FindControl(name).get() != control) continue;
    auto* widget = dynamic_cast<widgets::NavPage*>(page->GetControl());
    // Following the shown control is no page change of the user's.
    widgets::EventSlot<widgets::NavPane&>::Mute muted(pane->OnChange);
    pane->SetActivePage(widget);
    return;
  }
}

void TUINavPanelControl::PageChanged() {
  widgets::NavPane* pane = Pane();
  widgets::NavPage* active = pane ? pane->ActivePage() : nullptr;
  if (!active || IsContentEmpty()) return;
  const std::wstring& wide = active->Name();
  RefPtr<IBOMObject> item = GetContent()->GetItemByName(std::string(wide.begin(), wide.end()));
  const std::string name = item ? ParamText(item.get(), "ControlName", kUndefinedName) : std::string();
  RefPtr<IUIControl> page = item.Query<IUIControl>();
  RefPtr<IUIControl> target = page && !name.empty() && name != kUndefinedName ? page->FindControl(name) : nullptr;
  if (!target) return;
  movingFocus_ = true;
  try {
    target->Focus();
  } catch (...) {
    movingFocus_ = false;
    throw;
  }
  movingFocus_ = false;
}

void TUINavPanelControl::UpdateCommand(IUICommand* command, IUIElement* sender) {
  const std::string name = command ? command->GetName() : std::string();
  if (widgets::NavPane* pane = Pane(); pane && (name == "ShowMoreButtons" || name == "ShowFewerButtons")) {
    const int count = pane->MaximizedCount();
    command->SetEnabled(name == "ShowMoreButtons" ? count < pane->PageCount() : count > 0);
    command->SetHandled(-1);
    return;
  }
  TUIControl::UpdateCommand(command, sender);
}

void TUINavPanelControl::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  const std::string name = command ? command->GetName() : std::string();
  if (widgets::NavPane* pane = Pane(); pane && (name == "ShowMoreButtons" || name == "ShowFewerButtons")) {
    const int count = pane->MaximizedCount();
    SetParam("MaximizedCount", Value::Int32(count));
    SetParam("MaximizedCount", Value::Int32(name == "ShowMoreButtons" ? count + 1 : count - 1));
    command->SetHandled(-1);
    return;
  }
  TUIControl::ExecuteCommand(command, sender);
}

// ------------------------------------------------------------------------------ a page

void TUINavPageControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "navpage";
  AddParam("ControlName", Value(std::string(kUndefinedName)), kParamPersistable);
}

std::unique_ptr<widgets::Widget> TUINavPageControl::CreateControl() { return std::make_unique<widgets::NavPage>(); }

void TUINavPageControl::SetupControl() {
  TUIControl::SetupControl();
  auto& page = dynamic_cast<widgets::NavPage&>(*ExistingControl());
  auto* pane = dynamic_cast<widgets::NavPane*>(page.Parent());
  if (ParamBool(this, "RemovePage", false) || !pane) {
    if (page.Pane()) page.Pane()->RemovePage(page);
    page.SetVisible(false);
    return;
  }
  pane->AddPage(page);
  const std::string icon = ParamText(this, "Icon", "");
  if (!icon.empty() && pane->LargeImages() && pane->SmallImages()) {
    page.SetImageIndex(AddNamedIconToImageList(*pane->LargeImages(), icon, "", true));
    AddNamedIconToImageList(*pane->SmallImages(), icon, "", true);
  }
  PushParam("Caption");
}

void TUINavPageControl::ShowControl() {
  // Only the pane's active page shows.
  auto* page = dynamic_cast<widgets::NavPage*>(ExistingControl());
  if (page && page->Pane() && page->Pane()->ActivePage() != page) return;
  if (page && !page->Pane()) return;
  TUIControl::ShowControl();
}

}  // namespace cadrelle
