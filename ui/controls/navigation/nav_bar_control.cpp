#include "ui/controls/navigation/nav_bar_control.h"

#include <commctrl.h>

#include <algorithm>

#include "support/os/theme_bindings.h"
#include "support/text/encoding.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/tools/tool_item.h"
#include "ui/core/element/param_access.h"
#include "ui/core/element/ui_element_interfaces.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/page_scroller.h"
#include "ui/widgets/tool_bar.h"

namespace cadrelle {

namespace nav_bar {

bool HasItems(const RefPtr<IBOMObject>& group) {
  return group && !group->IsContentEmpty() && group->GetContent()->Count() > 0;
}

// The sizes of the documents are pixels at 96 DPI and a UI font of 8 points.
int Scaled(int value, IBOMObject* control) {
  return ::MulDiv(value, GetElementPixelsPerInch(control) * UIFontSize(), 768);
}

}  // namespace nav_bar

TUINavigationBarControl::TUINavigationBarControl() = default;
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
  AddParam("SubIconName", Value::Wide(std::wstring()), kParamPersistable);
}

void TUINavigationBarControl::AttachChildren() {
  TUIControl::AttachChildren();
  if (!IsAttached()) return;
  fixed_.items = GetChildren()->GetItemByName("fixedbuttons");
  scrolled_.items = GetChildren()->GetItemByName("scrolledbuttons");
}

void TUINavigationBarControl::DetachChildren() {
  fixed_ = Group{};
  scrolled_ = Group{};
  TUIControl::DetachChildren();
}

void TUINavigationBarControl::ClearOwner() {
  params_.SetValue("LeadControlChild", Value());
  TUIControl::ClearOwner();
}

std::unique_ptr<widgets::Widget> TUINavigationBarControl::CreateControl() {
  auto frame = std::make_unique<widgets::Frame>();
  if (nav_bar::HasItems(fixed_.items)) fixedBar_ = std::make_unique<widgets::ToolBar>();
  if (nav_bar::HasItems(scrolled_.items)) {
    scroller_ = std::make_unique<widgets::PageScroller>();
    scrolledBar_ = std::make_unique<widgets::ToolBar>();
  }
  return frame;
}

void TUINavigationBarControl::DestroyControl() {
  // The bars free the buttons still on them (their items are told); the frame's window takes
  // the bars' and the scroller's windows with it.
  fixed_.buttons.clear();
  scrolled_.buttons.clear();
  if (scroller_) scroller_->SetControl(nullptr);  // it measures its child by pointer
  scrolledBar_.reset();
  scroller_.reset();
  fixedBar_.reset();
  TUIControl::DestroyControl();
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
  const std::string name = GetName();
  if (fixedBar_) {
    fixedBar_->SetName(Utf8ToWide(name + "_fixed_bar"));
    fixedBar_->SetParent(&frame);
    fixedBar_->SetAlign(Vertical() ? widgets::Align::Top : widgets::Align::Left);
    SetupBar(*fixedBar_, fixed_);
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
    SetupBar(*scrolledBar_, scrolled_);
    scroller_->SetControl(scrolledBar_.get());
  }
  PushParam("LeadControlChild");
}

void TUINavigationBarControl::ForEachItem(const Group& group, const std::function<void(IBOMObject&)>& visit) const {
  for (const RefPtr<IUIToolItem>& item : ContentToolItems(group.items.get()))
    if (RefPtr<IBOMObject> node = item.Query<IBOMObject>()) visit(*node);
}

// The bar's look from the params, then a button for every tool item of the group, from the
// last to the first, each before the others. Each item keeps its button down once clicked
// ("KeepDown"); which one is down follows the page shown.
void TUINavigationBarControl::SetupBar(widgets::ToolBar& bar, Group& group) {
  bar.BeginUpdate();
  try {
    bar.FreeImageLists();
    bar.MakeImages(std::max(1, GetInt("ImageWidth")), std::max(1, GetInt("ImageHeight")));
    bar.SetEdges(0, widgets::EdgeStyle::None, widgets::EdgeStyle::None);
    bar.SetFlat(ParamBool(this, "Flat", true));
    bar.SetList(ParamBool(this, "List", false));
    bar.SetTransparent(ParamBool(this, "Transparent", true));
    bar.SetShowCaptions(ParamBool(this, "ShowCaptions", false));
    bar.SetWrapable(Vertical());
    bar.SetButtonSize(GetInt("ButtonWidth"), GetInt("ButtonHeight"));
    group.buttons.clear();
    const Value subIcon = GetParamDef("SubIconName", Value::Wide(std::wstring()));
    const std::vector<RefPtr<IUIToolItem>> items = ContentToolItems(group.items.get());
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      RefPtr<IBOMObject> node = item->Query<IBOMObject>();
      if (node && !node->AddParam("KeepDown", Value::Bool(true), 0)) node->SetParam("KeepDown", Value::Bool(true));
      widgets::ToolButton* button = (*item)->CreateToolButton(bar);
      if (!button) continue;
      if (node) node->SetParam("SubIconName", subIcon);
      button->SetDown(false);
      if (Vertical()) {
        button->SetAutoSize(true);
        button->SetStyle(widgets::ToolButtonStyle::Check);
      }
      // The click is marked, so that the page it shows does not scroll its own button.
      if (auto click = button->OnClick)
        button->OnClick = [this, click](widgets::ToolButton& sender) {
          struct Mark {
            widgets::ToolButton*& clicking;
            ~Mark() { clicking = nullptr; }
          } mark{clicking_};
          clicking_ = &sender;
          click(sender);
        };
      const std::string path = node ? ParamText(node.get(), "Command", kUndefinedName) : std::string();
      RefPtr<IUICommand> command =
          node && !path.empty() && path != kUndefinedName ? node->FindByPath(path).Query<IUICommand>() : nullptr;
      group.buttons.insert(group.buttons.begin(), {button, command});
    }
  } catch (...) {
    bar.EndUpdate();
    throw;
  }
  bar.EndUpdate();
}

// A bar that is not flat is drawn the classic way, without the visual style.
void TUINavigationBarControl::ShowControl() {
  TUIControl::ShowControl();
  if (ParamBool(this, "Flat", true) || !ThemesAvailable() || !ThemeApi().IsThemeActive || !ThemeApi().IsThemeActive())
    return;
  for (widgets::ToolBar* bar : {fixedBar_.get(), scrolledBar_.get()})
    if (bar) bar->SetThemeOff(true);
}

void TUINavigationBarControl::CreateControlHandle() {
  TUIControl::CreateControlHandle();
  EqualizeButtons();
}

// Every button takes the largest size any button needs (its caption and image, at least the
// params' size); the bar is then as high (or, vertical, as wide) as a button and 8 pixels.
void TUINavigationBarControl::EqualizeButtons() {
  widgets::ToolBar* bars[] = {fixedBar_.get(), scrolledBar_.get()};
  if (scroller_) scroller_->SetControl(nullptr);
  int width = 0, height = 0;
  for (widgets::ToolBar* bar : bars)
    if (bar) {
      for (widgets::ToolButton* button : bar->Buttons()) button->SetAutoSize(true);
      const SIZE size = bar->ButtonSize();
      width = std::max(width, static_cast<int>(size.cx));
      height = std::max(height, static_cast<int>(size.cy));
      for (widgets::ToolButton* button : bar->Buttons()) {
        const RECT r = button->Rect();
        width = std::max(width, static_cast<int>(r.right - r.left));
        height = std::max(height, static_cast<int>(r.bottom - r.top));
      }
    }
  for (widgets::ToolBar* bar : bars)
    if (bar) {
      bar->BeginUpdate();
      // Buttons with captions take the width the system gives their text unless held to one;
      // the button size the bar sets when the update ends comes after it (Wine works out the
      // height again on this message).
      if (HWND window = bar->HandleIfExists()) ::SendMessageW(window, TB_SETBUTTONWIDTH, 0, MAKELPARAM(width, width));
      for (widgets::ToolButton* button : bar->Buttons()) button->SetAutoSize(false);
      bar->SetButtonSize(width, height);
      bar->EndUpdate();
      // A column as wide as a button wraps after each one.
      if (Vertical()) bar->SetWidth(width);
      const SIZE content = bar->ContentSize();
      if (bar == scrolledBar_.get()) bar->SetBounds(0, 0, std::max<LONG>(content.cx, width), content.cy);
      else if (Vertical()) bar->SetHeight(content.cy);
      else bar->SetWidth(content.cx);
    }
  if (scroller_) {
    scroller_->SetControl(scrolledBar_.get());
    scroller_->Recalc();
  }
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

void TUINavigationBarControl::ForgetGoneButtons() {
  for (auto [group, bar] : {std::pair{&fixed_, fixedBar_.get()}, std::pair{&scrolled_, scrolledBar_.get()}})
    std::erase_if(group->buttons, [bar](const auto& entry) {
      return !bar || std::find(bar->Buttons().begin(), bar->Buttons().end(), entry.first) == bar->Buttons().end();
    });
}

void TUINavigationBarControl::SelectButtonOf(IUIControl* control) {
  if (!control) return;
  ForgetGoneButtons();
  const auto indexIn = [&](const Group& group) {
    for (size_t i = 0; i < group.buttons.size(); ++i)
      if (const RefPtr<IUICommand>& command = group.buttons[i].second;
          command && command->GetParamDef("UIControl", Value()).Query<IUIControl>().get() == control)
        return static_cast<int>(i);
    return -1;
  };
  const int fixed = fixedBar_ ? indexIn(fixed_) : -1;
  const int scrolled = fixed < 0 && scrolledBar_ ? indexIn(scrolled_) : -1;
  if (fixed < 0 && scrolled < 0) return;
  for (const Group* group : {&fixed_, &scrolled_})
    for (size_t i = 0; i < group->buttons.size(); ++i)
      group->buttons[i].first->SetDown(static_cast<int>(i) == (group == &fixed_ ? fixed : scrolled));
  if (scrolled < 0) return;
  widgets::ToolButton* button = scrolled_.buttons[static_cast<size_t>(scrolled)].first;
  if (button == clicking_) return;
  const RECT r = button->Rect();
  scroller_->SetPosition(Vertical() ? r.top : r.left);
}

// One button per step: forward to the next button's edge, back to the previous one's.
void TUINavigationBarControl::Scroll(int x, int y, int& step) {
  if (!scrolledBar_) return;
  ForgetGoneButtons();
  const bool vertical = Vertical();
  const int position = vertical ? y : x;
  const int probe = scroller_->BorderWidth() + 4;
  const POINT at = vertical ? POINT{probe, position + probe} : POINT{position + probe, probe};
  const auto& buttons = scrolled_.buttons;
  const auto edge = [&](size_t index) {
    const RECT r = buttons[index].first->Rect();
    return static_cast<int>(vertical ? r.top : r.left);
  };
  int found = -1;
  for (size_t i = 0; i < buttons.size() && found < 0; ++i) {
    const RECT r = buttons[i].first->Rect();
    if (::PtInRect(&r, at)) found = static_cast<int>(i);
  }
  if (step <= 0) {
    if (found > 0) step = edge(static_cast<size_t>(found - 1)) - position;
    return;
  }
  if (found < 0) return;
  step = static_cast<size_t>(found) + 1 < buttons.size() ? edge(static_cast<size_t>(found) + 1) - position : 0;
  if (found == 0) step -= scroller_->ButtonSize();
}

void TUINavigationBarControl::SetImageSize() {
  for (widgets::ToolBar* bar : {fixedBar_.get(), scrolledBar_.get()})
    if (bar) bar->SetImageSize(std::max(1, GetInt("ImageWidth")), std::max(1, GetInt("ImageHeight")));
}

void TUINavigationBarControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (name == "LeadControlChild") {
    SelectButtonOf(newValue.Query<IUIControl>().get());
    return;
  }
  if (!ExistingControl()) return;
  if (name == "ShowCaptions") {
    for (widgets::ToolBar* bar : {fixedBar_.get(), scrolledBar_.get()})
      if (bar) bar->SetShowCaptions(newValue.ToBool());
    EqualizeButtons();
  } else if (name == "SubIconName") {
    for (const Group* group : {&scrolled_, &fixed_}) {
      const std::vector<RefPtr<IUIToolItem>> items = ContentToolItems(group->items.get());
      for (auto item = items.rbegin(); item != items.rend(); ++item)
        if (RefPtr<IBOMObject> node = item->Query<IBOMObject>()) node->SetParam("SubIconName", newValue);
    }
  } else if (name == "ImageWidth" || name == "ImageHeight") {
    widgets::ToolBar* bar = fixedBar_ ? fixedBar_.get() : scrolledBar_.get();
    if (!bar || !bar->Images()) return;
    if (bar->Images()->Width() == GetInt("ImageWidth") && bar->Images()->Height() == GetInt("ImageHeight")) return;
    SetImageSize();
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
  for (widgets::ToolBar* bar : {fixedBar_.get(), scrolledBar_.get()})
    if (bar) bar->SetButtonSize(GetInt("ButtonWidth"), GetInt("ButtonHeight"));
  if (scroller_) scroller_->SetButtonSize(::MulDiv(scroller_->ButtonSize(), newPpi, oldPpi));
  SetImageSize();
  // Every item's icons again at the new size.
  const Value subIcon = GetParamDef("SubIconName", Value::Wide(std::wstring()));
  for (const Group* group : {&scrolled_, &fixed_})
    ForEachItem(*group, [&](IBOMObject& item) {
      item.SetParam("SubIconName", Value::Wide(L"-undefined-"));
      item.SetParam("SubIconName", subIcon);
    });
}

void TUINavigationBarControl::StoreBoundsToParams() {
  TUIControl::StoreBoundsToParams();
  if (!ExistingControl()) return;
  EqualizeButtons();
  widgets::ToolBar* bar = fixedBar_ ? fixedBar_.get() : scrolledBar_.get();
  if (!bar) return;
  const SIZE size = bar->ButtonSize();
  StoreParam("ButtonWidth", Value::Int32(size.cx));
  StoreParam("ButtonHeight", Value::Int32(size.cy));
}

}  // namespace cadrelle
