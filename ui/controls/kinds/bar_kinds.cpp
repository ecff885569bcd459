#include "ui/controls/kinds/bar_kinds.h"

#include "support/menus/menu_item.h"
#include "support/text/encoding.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/kinds/kind_support.h"

namespace cadrelle {

// ----------------------------------------------------------------------------- status bar

void TUIStatusBarControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "statusbar";
}

std::unique_ptr<widgets::Widget> TUIStatusBarControl::CreateControl() {
  return std::make_unique<widgets::StatusBar>();
}

void TUIStatusBarControl::SetupControl() {
  TUIControl::SetupControl();
  auto& bar = dynamic_cast<widgets::StatusBar&>(*ExistingControl());
  bar.SetFont(widgets::DefaultFontDescription());
  bar.SetAutoHint(true);
}

// ---------------------------------------------------------------------------- control bar

void TUIControlBar::Initialize() {
  TUIControl::Initialize();
  typeName_ = "controlbar";
  AddParam("RowSize", Value::Int32(26), kParamPersistable);
}

std::unique_ptr<widgets::Widget> TUIControlBar::CreateControl() { return std::make_unique<widgets::ControlBar>(); }

void TUIControlBar::SetupControl() {
  TUIControl::SetupControl();
  widgets::ControlBar& bar = *Bar();
  menu_ = MakeComponent<TPopupMenu>(nullptr);
  bar.OnMouseUp.Set([this](widgets::ControlBar&) { BandsMoved(); });
  bar.OnContextPopup.Set([this](widgets::ControlBar&, POINT point, bool& handled) {
    ShowBandMenu(point);
    handled = true;
  });
  PushParam("RowSize");
  PushParam("AutoSize");
}

void TUIControlBar::DestroyControl() {
  menu_.reset();
  TUIControl::DestroyControl();
}

void TUIControlBar::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  widgets::ControlBar* bar = Bar();
  if (!bar || newValue.IsEmpty()) return;
  if (name == "RowSize") bar->SetRowSize(kinds::IntOf(newValue));
  else if (name == "AutoSize") bar->SetAutoSize(kinds::BoolOf(newValue));
}

template <typename Step>
void TUIControlBar::WithoutAutoSize(Step step) {
  widgets::ControlBar* bar = Bar();
  const bool autoSize = bar && bar->AutoSize();
  if (bar) bar->SetAutoSize(false);
  try {
    step();
  } catch (...) {
    if (bar) bar->SetAutoSize(autoSize);
    throw;
  }
  if (bar) bar->SetAutoSize(autoSize);
}

void TUIControlBar::RealizeChildren() {
  WithoutAutoSize([this] { TUIControl::RealizeChildren(); });
}

void TUIControlBar::UnrealizeChildren() {
  WithoutAutoSize([this] { TUIControl::UnrealizeChildren(); });
}

std::vector<RefPtr<IUIControl>> TUIControlBar::Bands() {
  std::vector<RefPtr<IUIControl>> bands;
  RefPtr<IBOMCollection> content = IsContentEmpty() ? nullptr : GetContent();
  for (int i = 0; content && i < content->Count(); ++i)
    if (RefPtr<IUIControl> child = content->GetItemI(i).Query<IUIControl>()) bands.push_back(child);
  return bands;
}

void TUIControlBar::BandsMoved() {
  // Dragged bands keep their place.
  for (const RefPtr<IUIControl>& band : Bands())
    if (band->HasControl() && band->GetControl()->Visible()) {
      band->SetLeft(band->GetControl()->Left());
      band->SetTop(band->GetControl()->Top());
    }
}

std::vector<BandMenuEntry> TUIControlBar::BandMenu() {
  std::vector<BandMenuEntry> entries;
  int visible = 0;
  const auto bands = Bands();
  for (const RefPtr<IUIControl>& band : bands)
    if (band->GetVisible()) ++visible;
  for (const RefPtr<IUIControl>& band : bands) {
    BandMenuEntry entry;
    entry.caption = band->GetCaption();
    entry.name = band->GetName();
    entry.checked = band->GetVisible();
    // The last visible band cannot be hidden.
    entry.enabled = !(visible <= 1 && entry.checked);
    entries.push_back(std::move(entry));
  }
  return entries;
}

void TUIControlBar::ToggleBand(const std::string& name) {
  RefPtr<IUIControl> band = FindControl(name);
  if (band) band->SetVisible(!band->GetVisible());
}

void TUIControlBar::ShowBandMenu(POINT point) {
  if (!menu_ || !Bar()) return;
  TMenuItem* root = menu_->Items();
  root->Clear();
  for (const BandMenuEntry& entry : BandMenu()) {
    TMenuItem* item = root->Add(MakeComponent<TMenuItem>(nullptr));
    item->SetCaption(entry.caption);
    item->SetName(Utf8ToWide(entry.name));
    item->SetChecked(entry.checked);
    item->SetEnabled(entry.enabled);
    const std::string name = entry.name;
    item->SetOnClick([this, name](TComponent&) { ToggleBand(name); });
  }
  kinds::PopupAndDispatch(*menu_, Bar()->Handle(), point);
}

void TUIControlBar::ScaleControl(int numerator, int denominator) {
  TUIControl::ScaleControl(numerator, denominator);
  int rowSize = ParamInt(this, "RowSize", 26);
  ScaleIntValue(rowSize, numerator, denominator);
  SetParam("RowSize", Value::Int32(rowSize));
}

}  // namespace cadrelle
