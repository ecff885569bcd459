#include "ui/controls/navigation/xp_bars.h"

#include "foundation/icons/icon_descriptions.h"
#include "support/objects/class_registry.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/navigation/nav_style_manager_control.h"
#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/nav_style.h"
#include "ui/widgets/xp_bar.h"

namespace cadrelle {

// ---------------------------------------------------------------------------- the column

void TUIXPBarsCollection::Initialize() {
  TUIControl::Initialize();
  typeName_ = "xpbars";
  contentItemType_ = "xpbar";
  contentItemTag_ = "page";
  AddParam("CurrentPage", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("CurrentUIElement", Value(), 0);
  currentPage_.reset();
  revealing_ = false;
}

std::unique_ptr<widgets::Widget> TUIXPBarsCollection::CreateControl() { return std::make_unique<widgets::Frame>(); }

void TUIXPBarsCollection::SetupControl() {
  TUIControl::SetupControl();
  if (auto* box = dynamic_cast<widgets::Frame*>(ExistingControl())) box->SetAutoScroll(true);
  PushParam("CurrentPage");
}

void TUIXPBarsCollection::DestroyControl() {
  params_.SetValue("CurrentUIElement", Value());
  currentPage_.reset();
  TUIControl::DestroyControl();
}

RefPtr<IBOMObject> TUIXPBarsCollection::FindChild(std::string_view name) {
  if (RefPtr<IBOMObject> found = TUIControl::FindChild(name)) return found;
  if (name == "current_page" && currentPage_) return RefPtr<IBOMObject>(currentPage_.get());
  return nullptr;
}

void TUIXPBarsCollection::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (name == "CurrentPage" && IsAttached()) CurrentPageChanged(newValue.IsEmpty() ? std::string() : newValue.ToAnsi());
}

void TUIXPBarsCollection::CurrentPageChanged(const std::string& name) {
  if (currentPage_ && currentPage_->GetName() == name) return;
  currentPage_ = name.empty() || name == kUndefinedName ? nullptr : FindControl(name);
  if (RefPtr<IUIControl> page = currentPage_) {
    if (!revealing_ && page->HasControl() && IsControlWindowShowing(this)) page->Focus();
    RefPtr<IBOMCollection> content = IsContentEmpty() ? nullptr : GetContent();
    for (int i = 0; content && i < content->Count(); ++i) {
      RefPtr<IBOMObject> other = content->GetItemI(i);
      if (other && other.get() != RefPtr<IBOMObject>(page.get()).get() && ParamBool(other.get(), "Selected", false))
        other->SetParam("Selected", Value::Bool(false));
    }
    page->SetParam("Selected", Value::Bool(true));
    page->SetParam("Collapsed", Value::Bool(false));
  }
  for (const RefPtr<IUIDataflow>& reader : ControlReaders(this))
    if (ParamText(reader.get(), "SourceObject", "") == "current_page") reader->BindSource();
}

void TUIXPBarsCollection::RevealChild(IUIControl* child) {
  if (child) {
    revealing_ = true;
    try {
      SetParam("CurrentPage", Value(child->GetName()));
    } catch (...) {
      revealing_ = false;
      throw;
    }
    revealing_ = false;
  }
  TUIControl::RevealChild(child);
}

bool TUIXPBarsCollection::HasContext() { return !IsContentEmpty() && currentPage_; }

std::string TUIXPBarsCollection::GetOwnContext() {
  return "\\params={\\CurrentPage=" + ParamText(this, "CurrentPage", kUndefinedName) + "}";
}

// -------------------------------------------------------------------------------- a bar

void TUIXPBarControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "xpbar";
  elementTag_ = "page";
  AddParam("Collapsed", Value::Bool(true), kParamPersistable);
  AddParam("Selected", Value::Bool(false), kParamPersistable);
  AddParam("CurrentUIElement", Value(), 0);
  AddParam("StyleManager", Value(), 0);
}

std::unique_ptr<widgets::Widget> TUIXPBarControl::CreateControl() { return std::make_unique<widgets::XPBar>(); }

void TUIXPBarControl::SetupControl() {
  TUIControl::SetupControl();
  auto& bar = dynamic_cast<widgets::XPBar&>(*ExistingControl());
  bar.SetAlign(widgets::Align::Top);
  bar.SetSelected(false);
  PushParam("Collapsed");
  bar.OnCollapsedChange.Set([this](widgets::XPBar& sender) { SetParam("Collapsed", Value::Bool(sender.Collapsed())); });
  for (const char* name : {"Caption", "Selected", "StyleManager", "Icon"})
    if (HasParam(name)) PushParam(name);
}

void TUIXPBarControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  auto* bar = dynamic_cast<widgets::XPBar*>(ExistingControl());
  if (!bar) return;
  if (name == "Collapsed") bar->SetCollapsed(ParamBool(this, "Collapsed", true));
  else if (name == "Selected") bar->SetSelected(ParamBool(this, "Selected", false));
  else if (name == "Icon") LoadIcon();
  else if (name == "StyleManager") LinkStyleManager();
}

// A path that leads to no style manager is ignored. Linked, the header fits the manager's
// font; the bar's collapsed height (its header) becomes its least height.
void TUIXPBarControl::LinkStyleManager() {
  auto* bar = dynamic_cast<widgets::XPBar*>(ExistingControl());
  widgets::NavStyleManager* manager = FindNavStyleManager(this, ParamText(this, "StyleManager", ""));
  if (!bar || !manager) return;
  bar->SetStyleManager(manager);
  bar->SetHeaderHeight(bar->FittingHeaderHeight());
  SetMinHeight(bar->HeaderHeight());
  SetHeight(bar->Height());
}

void TUIXPBarControl::LoadIcon() {
  auto* bar = dynamic_cast<widgets::XPBar*>(ExistingControl());
  const std::string text = ParamText(this, "Icon", "");
  if (!bar || text.empty()) return;
  // The description's icon belongs to the icon cache; the bar keeps a copy.
  bar->SetIcon(LoadNamedIcon(text, "", true));
}

void TUIXPBarControl::RevealChild(IUIControl* child) {
  SetParam("Selected", Value::Bool(true));
  for (const RefPtr<IUIDataflow>& reader : ControlReaders(this))
    if (reader->GetName() == "CurrentUIElement" && reader->IsAttached()) reader->BindSource();
  TUIControl::RevealChild(child);
}

void TUIXPBarControl::SuspendResizeTracking() {
  if (HWND window = ExistingControl() ? dynamic_cast<widgets::WinWidget&>(*ExistingControl()).HandleIfExists() : nullptr)
    ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  TUIControl::SuspendResizeTracking();
}

void TUIXPBarControl::ScaleForDpi(int newPpi, int oldPpi) {
  TUIControl::ScaleForDpi(newPpi, oldPpi);
  if (auto* bar = dynamic_cast<widgets::XPBar*>(ExistingControl()))
    bar->SetHeaderHeight(::MulDiv(bar->HeaderHeight(), newPpi, oldPpi));
}

void TUIXPBarControl::StoreBoundsToParams() {
  if (auto* bar = dynamic_cast<widgets::XPBar*>(ExistingControl())) {
    if (HWND window = bar->HandleIfExists()) {
      ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
      ::RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
    LoadIcon();
  }
  TUIControl::StoreBoundsToParams();
}

void RegisterXPBarClasses() {
  if (!FindObjectClass("xpbars")) RegisterObjectClass(ClassRef<TUIXPBarsCollection>, "xpbars");
  if (!FindObjectClass("xpbar")) RegisterObjectClass(ClassRef<TUIXPBarControl>, "xpbar");
}

}  // namespace cadrelle
