#include "ui/controls/navigation/nav_bar_control.h"

#include <algorithm>

#include "foundation/icons/image_list_icons.h"
#include "support/graphics/image_list.h"
#include "support/os/theme_bindings.h"
#include "support/text/encoding.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/nav_button_bar.h"
#include "ui/widgets/page_scroller.h"

namespace cadrelle {

namespace nav_bar {

bool HasItems(const RefPtr<IBOMObject>& group) {
  auto node = group.Query<TBOMObject>();
  return node && !node->IsContentEmpty() && node->GetContent()->Count() > 0;
}

// The sizes of the documents are pixels at 96 DPI and a UI font of 8 points.
int Scaled(int value, IBOMObject* control) {
  return ::MulDiv(value, GetElementPixelsPerInch(control) * UIFontSize(), 768);
}

}  // namespace nav_bar

TUINavigationBarControl::~TUINavigationBarControl() = default;

void TUINavigationBarControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "navbar";
  AddParam("ButtonWidth", Value::Int32(23), kParamPersistable);
  AddParam("ButtonHeight", Value::Int32(22), kParamPersistable);
  AddParam("ShowCaptions", Value::Bool(false), kParamPersistable);
  AddParam("Flat", Value::Bool(true), kParamPersistable);
  AddParam("Transparent", Value::Bool(true), kParamPersistable);
  AddParam("LeadControlChild", Value(), 0);
  AddParam("ImageWidth", Value::Int32(16), kParamPersistable);
  AddParam("ImageHeight", Value::Int32(16), kParamPersistable);
  AddParam("SubIconName", Value::Wide(L""), kParamPersistable);
}

void TUINavigationBarControl::AttachChildren() {
  TUIControl::AttachChildren();
  if (!IsAttached()) return;
  fixed_.items = GetChildren()->GetItemByName("fixedbuttons");
  scrolled_.items = GetChildren()->GetItemByName("scrolledbuttons");
}

void TUINavigationBarControl::DetachChildren() {
  StopListening();
  fixed_ = Group{};
  scrolled_ = Group{};
  TUIControl::DetachChildren();
}

void TUINavigationBarControl::ClearOwner() {
  StopListening();
  params_.SetValue("LeadControlChild", Value());
  TUIControl::ClearOwner();
}

std::unique_ptr<widgets::Widget> TUINavigationBarControl::CreateControl() {
  auto frame = std::make_unique<widgets::Frame>();
  if (nav_bar::HasItems(fixed_.items)) fixedBar_ = std::make_unique<widgets::NavButtonBar>();
  if (nav_bar::HasItems(scrolled_.items)) {
    scroller_ = std::make_unique<widgets::PageScroller>();
    scrolledBar_ = std::make_unique<widgets::NavButtonBar>();
  }
  return frame;
}

void TUINavigationBarControl::DestroyControl() {
  StopListening();
  // The bars and the scroller first: the frame's window takes theirs with it.
  scrolledBar_.reset();
  scroller_.reset();
  fixedBar_.reset();
  TUIControl::DestroyControl();
  images_.reset();
}

void TUINavigationBarControl::SetupControl() {
  const int ppi = GetElementPixelsPerInch(this), font = UIFontSize();
  if (ppi != 96 || font != 8) {
    for (const char* name : {"ButtonWidth", "ButtonHeight", "ImageWidth", "ImageHeight"})
      ScaleParam(name, ppi * font, 768);
    const int margin = ::MulDiv(4, ppi * font, 768);
    StoreParam("ButtonWidth", Value::Int32(std::max(GetInt("ButtonWidth"), GetInt("ImageWidth") + margin)));
    StoreParam("ButtonHeight", Value::Int32(std::max(GetInt("ButtonHeight"), GetInt("ImageHeight") + margin)));
  }
  TUIControl::SetupControl();
  auto& frame = dynamic_cast<widgets::Frame&>(*ExistingControl());
  images_ = TCustomImageList::CreateSize(std::max(1, GetInt("ImageWidth")), std::max(1, GetInt("ImageHeight")));
  const std::string name = GetName();
  if (fixedBar_) {
    fixedBar_->SetName(Utf8ToWide(name + "_fixed_bar"));
    fixedBar_->SetParent(&frame);
    fixedBar_->SetAlign(Vertical() ? widgets::Align::Top : widgets::Align::Left);
    SetupBar(*fixedBar_);
  }
  if (scroller_) {
    scroller_->SetName(Utf8ToWide(name + "_page_scroller"));
    scroller_->SetParent(&frame);
    scroller_->SetVertical(Vertical());
    scroller_->SetAlign(widgets::Align::Client);
    scroller_->SetButtonSize(nav_bar::Scaled(12, this));
    scroller_->OnScroll.Set([this](widgets::PageScroller&, int x, int y, int& step) { Scroll(x, y, step); });
    scrolledBar_->SetName(Utf8ToWide(name + "_scrolled_bar"));
    scrolledBar_->SetParent(scroller_.get());
    scrolledBar_->SetBounds(0, 0, scrolledBar_->Width(), scrolledBar_->Height());
    SetupBar(*scrolledBar_);
    scroller_->SetControl(scrolledBar_.get());
  }
  LoadButtons();
  PushParam("LeadControlChild");
}

void TUINavigationBarControl::SetupBar(widgets::NavButtonBar& bar) {
  bar.SetVertical(Vertical());
  bar.SetFlat(ParamBool(this, "Flat", true));
  bar.SetList(ParamBool(this, "List", false));
  bar.SetTransparent(ParamBool(this, "Transparent", true));
  bar.SetShowCaptions(ParamBool(this, "ShowCaptions", false));
  bar.SetImages(images_.get());
  bar.SetButtonSize(GetInt("ButtonWidth"), GetInt("ButtonHeight"));
}

// The buttons of both groups from their items' commands (the last item first, each new
// button before the others); items whose command is missing are skipped.
void TUINavigationBarControl::LoadButtons() {
  StopListening();
  for (auto [group, bar] : {std::pair{&fixed_, fixedBar_.get()}, std::pair{&scrolled_, scrolledBar_.get()}}) {
    group->commands.clear();
    if (!bar) continue;
    bar->ClearButtons();
    bar->OnButtonClick.Set([this, group](widgets::NavButtonBar&, int index) { ButtonClicked(*group, index); });
    auto node = group->items.Query<TBOMObject>();
    RefPtr<IBOMCollection> items = node && !node->IsContentEmpty() ? node->GetContent() : nullptr;
    for (int i = items ? items->Count() - 1 : -1; i >= 0; --i) {
      RefPtr<IBOMObject> item = items->GetItemI(i);
      const std::string path = item ? ParamText(item.get(), "Command", kUndefinedName) : std::string();
      RefPtr<IUICommand> command =
          path.empty() || path == kUndefinedName ? nullptr : item->FindByPath(path).Query<IUICommand>();
      if (!command) continue;
      bar->InsertFirst(widgets::NavButton{});
      group->commands.insert(group->commands.begin(), command);
    }
  }
  // Each command tells its listener at once: the buttons are filled once, after all listen.
  for (Group* group : {&fixed_, &scrolled_})
    for (const RefPtr<IUICommand>& command : group->commands) command->AddSession(this);
  listening_ = true;
  RefreshButtons(true);
}

void TUINavigationBarControl::StopListening() {
  if (!listening_) return;
  listening_ = false;
  for (Group* group : {&fixed_, &scrolled_})
    for (const RefPtr<IUICommand>& command : group->commands) command->RemoveSession(this);
}

void TUINavigationBarControl::SessionParamChanged(std::string_view name, const Value&) {
  if (!listening_) return;
  if (name.empty() || name == "Icon") RefreshButtons(true);
  else if (name == "Caption" || name == "Hint" || name == "Enabled") RefreshButtons(false);
}

void TUINavigationBarControl::RefreshButtons(bool icons) {
  if (icons && images_) images_->Clear();
  const std::string variant = ParamText(this, "SubIconName", "");
  for (auto [group, bar] : {std::pair{&fixed_, fixedBar_.get()}, std::pair{&scrolled_, scrolledBar_.get()}}) {
    if (!bar) continue;
    std::vector<widgets::NavButton> buttons = bar->Buttons();
    for (size_t i = 0; i < buttons.size() && i < group->commands.size(); ++i) {
      IUICommand& command = *group->commands[i];
      widgets::NavButton& button = buttons[i];
      button.caption = command.GetCaption();
      button.hint = command.GetHint();
      button.enabled = command.IsAttached() && command.GetEnabled();
      if (icons) {
        const std::wstring icon = command.GetIcon();
        button.image = icon.empty() || !images_ ? -1 : AddNamedIconToImageList(*images_, WideToUtf8(icon), variant, true);
      }
    }
    bar->SetButtons(std::move(buttons));
  }
}

// A bar that is not flat is drawn the classic way, without the visual style.
void TUINavigationBarControl::ShowControl() {
  TUIControl::ShowControl();
  if (ParamBool(this, "Flat", true) || !ThemesAvailable() || !ThemeApi().IsThemeActive || !ThemeApi().IsThemeActive())
    return;
  using SetWindowThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
  const auto setWindowTheme = reinterpret_cast<SetWindowThemeFn>(ThemeFunction("SetWindowTheme"));
  if (!setWindowTheme) return;
  for (widgets::NavButtonBar* bar : {fixedBar_.get(), scrolledBar_.get()})
    if (HWND window = bar ? bar->HandleIfExists() : nullptr) setWindowTheme(window, L"", L"");
}

void TUINavigationBarControl::CreateControlHandle() {
  TUIControl::CreateControlHandle();
  EqualizeButtons();
}

// Every button takes the largest size any button needs (at least the params' size); the bar
// is then as high (or, vertical, as wide) as a button and 8 pixels.
void TUINavigationBarControl::EqualizeButtons() {
  widgets::NavButtonBar* bars[] = {fixedBar_.get(), scrolledBar_.get()};
  int width = GetInt("ButtonWidth"), height = GetInt("ButtonHeight");
  for (widgets::NavButtonBar* bar : bars)
    if (bar) {
      const SIZE natural = bar->NaturalButtonSize();
      width = std::max(width, static_cast<int>(natural.cx));
      height = std::max(height, static_cast<int>(natural.cy));
    }
  for (widgets::NavButtonBar* bar : bars)
    if (bar) {
      bar->SetButtonSize(width, height);
      const SIZE full = bar->FullSize();
      if (bar == fixedBar_.get()) {
        if (Vertical()) bar->SetHeight(full.cy);
        else bar->SetWidth(full.cx);
      } else {
        bar->SetBounds(0, 0, full.cx, full.cy);
      }
    }
  if (scroller_) scroller_->Recalc();
  if (Vertical()) {
    SetMinWidth(width + 8);
    SetMaxWidth(width + 8);
    SetWidth(width + 8);
  } else {
    SetMinHeight(height + 8);
    SetMaxHeight(height + 8);
    SetHeight(height + 8);
  }
}

void TUINavigationBarControl::ButtonClicked(Group& group, int index) {
  if (index < 0 || index >= static_cast<int>(group.commands.size())) return;
  RefPtr<IUICommand> command = group.commands[static_cast<size_t>(index)];
  widgets::NavButtonBar* bar = &group == &fixed_ ? fixedBar_.get() : scrolledBar_.get();
  // The tool bar toggled the check button; the pressed one follows the page shown.
  if (bar) bar->SetDown(index, bar->Button(index).down);
  // A command taken out of the tree meanwhile is never run.
  if (!command || !command->IsAttached() || !command->GetEnabled()) return;
  kinds::UndoGroup undo(this);
  command->Execute();
}

void TUINavigationBarControl::SelectButtonOf(IUIControl* control) {
  if (!control) return;
  const auto indexIn = [&](const Group& group) {
    for (size_t i = 0; i < group.commands.size(); ++i)
      if (group.commands[i]->GetParamDef("UIControl", Value()).Query<IUIControl>().get() == control)
        return static_cast<int>(i);
    return -1;
  };
  const int fixed = fixedBar_ ? indexIn(fixed_) : -1;
  const int scrolled = fixed < 0 && scrolledBar_ ? indexIn(scrolled_) : -1;
  if (fixed < 0 && scrolled < 0) return;
  for (widgets::NavButtonBar* bar : {fixedBar_.get(), scrolledBar_.get()})
    for (int i = 0; bar && i < bar->ButtonCount(); ++i)
      bar->SetDown(i, (bar == fixedBar_.get() && i == fixed) || (bar == scrolledBar_.get() && i == scrolled));
  if (scrolled >= 0 && scrolledBar_->ClickedButton() != scrolled) {
    const RECT r = scrolledBar_->ButtonRect(scrolled);
    scroller_->SetPosition(Vertical() ? r.top : r.left);
  }
}

// One button per step: forward to the next button's edge, back to the previous one's.
void TUINavigationBarControl::Scroll(int x, int y, int& step) {
  if (!scrolledBar_) return;
  const bool vertical = Vertical();
  const int position = vertical ? y : x;
  const int probe = scroller_->BorderWidth() + 4;
  const int found = scrolledBar_->ButtonAt(vertical ? POINT{probe, position + probe} : POINT{position + probe, probe});
  const auto edge = [&](int index) {
    const RECT r = scrolledBar_->ButtonRect(index);
    return vertical ? r.top : r.left;
  };
  if (step <= 0) {
    if (found > 0) step = edge(found - 1) - position;
    return;
  }
  if (found < 0) return;
  step = found + 1 < scrolledBar_->ButtonCount() ? edge(found + 1) - position : 0;
  if (found == 0) step -= scroller_->ButtonSize();
}

void TUINavigationBarControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (name == "LeadControlChild") {
    SelectButtonOf(newValue.Query<IUIControl>().get());
    return;
  }
  if (!ExistingControl()) return;
  if (name == "ShowCaptions") {
    for (widgets::NavButtonBar* bar : {fixedBar_.get(), scrolledBar_.get()})
      if (bar) bar->SetShowCaptions(newValue.ToBool());
    EqualizeButtons();
  } else if (name == "SubIconName") {
    RefreshButtons(true);
  } else if (name == "ImageWidth" || name == "ImageHeight") {
    if (images_ && images_->Width() == GetInt("ImageWidth") && images_->Height() == GetInt("ImageHeight")) return;
    images_ = TCustomImageList::CreateSize(std::max(1, GetInt("ImageWidth")), std::max(1, GetInt("ImageHeight")));
    for (widgets::NavButtonBar* bar : {fixedBar_.get(), scrolledBar_.get()})
      if (bar) bar->SetImages(images_.get());
    RefreshButtons(true);
    EqualizeButtons();
  }
}

void TUINavigationBarControl::EndLayoutUpdate() {
  if (ParamBool(this, "ShowCaptions", false) && ExistingControl()) EqualizeButtons();
  TUIControl::EndLayoutUpdate();
}

void TUINavigationBarControl::ScaleForDpi(int newPpi, int oldPpi) {
  TUIControl::ScaleForDpi(newPpi, oldPpi);
  for (const char* name : {"ButtonWidth", "ButtonHeight", "ImageWidth", "ImageHeight"})
    ScaleParam(name, newPpi, oldPpi);
  if (scroller_) scroller_->SetButtonSize(::MulDiv(scroller_->ButtonSize(), newPpi, oldPpi));
  PushParam("ImageWidth");  // the icons again at the new size
}

void TUINavigationBarControl::StoreBoundsToParams() {
  TUIControl::StoreBoundsToParams();
  if (!ExistingControl()) return;
  EqualizeButtons();
  widgets::NavButtonBar* bar = fixedBar_ ? fixedBar_.get() : scrolledBar_.get();
  if (!bar) return;
  StoreParam("ButtonWidth", Value::Int32(bar->ButtonWidth()));
  StoreParam("ButtonHeight", Value::Int32(bar->ButtonHeight()));
}

}  // namespace cadrelle
