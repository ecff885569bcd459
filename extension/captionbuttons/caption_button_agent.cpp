// The caption button's state: attach and detach, the operation it shows, its hint, its images
// and backgrounds, and what it does when its action publishes a change.
#include "extension/captionbuttons/caption_button_agent.h"

#include "hookengine/framework/action.h"
#include "hookengine/framework/operation.h"
#include "support/keys/hotkeys.h"
#include "support/text/encoding.h"
#include "support/windows/window_class.h"

namespace cadrelle::hook {

RefPtr<IEACaptionButtonAgentOwner> TEACaptionButtonAgent::ButtonOwner() const {
  return Owner().Query<IEACaptionButtonAgentOwner>();
}

HWND TEACaptionButtonAgent::Wnd() const {
  RefPtr<IWindowHandler> handler = WindowHandler();
  return handler ? handler->GetWnd() : nullptr;
}

bool TEACaptionButtonAgent::IsThemed() const {
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  return owner && owner->GetThemeHandle() != nullptr;
}

void TEACaptionButtonAgent::AttachWindow() {
  RefPtr<IWindowHandler> handler = WindowHandler();
  if (handler) handler->AttachMessageHandler(RefPtr<IMessageHandler>(this));
  if (RefPtr<IAction> action = FindAction()) {
    if (!ParamBool(GetParamValue("transient", Value(false)), false))
      action->UpdateOperationInfo(action->GetNextOperation(), RefPtr<IAgent>(this));
    UpdateHint(action);
    UpdateImagesAndRedraw(action);
    SetParamValue("visible", Value(action->IsEnabled()));
  } else {
    SetParamValue("visible", Value(false));
  }
  activeState_ = false;
  const std::wstring className = handler ? GetWindowClassName(handler->GetWnd()) : std::wstring();
  isQuickbooksWindow_ = className == L"MauiForm" || className == L"MauiFrame";
  TEAAgent::AttachWindow();
}

void TEACaptionButtonAgent::DetachWindow() {
  // A press still under way ends here: the capture is the window's, not the button's.
  if (mouseLButtonDown_ || mouseRButtonDown_) {
    const bool captured = mouseLButtonDown_ || !isQuickbooksWindow_;
    mouseLButtonDown_ = mouseRButtonDown_ = pressed_ = false;
    if (captured) SetCaptured(false);
  }
  if (RefPtr<IWindowHandler> handler = WindowHandler()) handler->DetachMessageHandler(this);
  TEAAgent::DetachWindow();
}

RefPtr<IOperation> TEACaptionButtonAgent::GetButtonOperation(const RefPtr<IAction>& action, RefPtr<IAgent> context) {
  if (!action) return nullptr;
  if (!context) context = RefPtr<IAgent>(this);
  switch (context->GetActionKind()) {
    case TActionKind::ak_NextOperation:
      return action->GetNextVisibleOperation(context);
    case TActionKind::ak_ConcreteOperation: {
      RefPtr<IOperations> operations = action->GetOperations();
      RefPtr<IOperation> operation = operations ? operations->GetItems(ItemIndex(context->GetOperationName())) : nullptr;
      if (!operation || !GetAgentParamBool(context, "transient", false)) return operation;
      // A one-off context: its own copy, filled for it, so the shared operation stays as it was.
      RefPtr<IOperation> fresh = NewOperation(operation->GetName(), operation->GetImage(), operation->GetDownImage(),
                                              operation->GetCaption(), operation->GetHotKeyInfo());
      action->UpdateOperationInfo(fresh, context);
      return fresh;
    }
    case TActionKind::ak_ShowUI:
      return nullptr;
  }
  return nullptr;
}

void TEACaptionButtonAgent::UpdateHint(const RefPtr<IAction>& action) {
  RefPtr<IOperation> operation = GetButtonOperation(action);
  if (!operation) return;
  hint_ = operation->GetCaption();
  if (const std::uint32_t hotKey = operation->GetHotKeyInfo(); hotKey != 0)
    hint_ += " (" + WideToAnsi(HotKeyToText(hotKey)) + ")";
}

bool TEACaptionButtonAgent::UpdateImages(const RefPtr<IAction>& action) {
  RefPtr<IOperation> operation = GetButtonOperation(action);
  if (!operation) return false;
  image_ = downImage_ = nullptr;
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  imageSet_ = owner ? owner->GetIconManager() : nullptr;
  if (imageSet_) {
    if (IsToolWindowBorder(owner->GetBorderStyle())) {
      if (const std::string name = operation->GetImageSmall(); !name.empty()) image_ = imageSet_->GetIcon(name);
      if (const std::string name = operation->GetDownImageSmall(); !name.empty()) downImage_ = imageSet_->GetIcon(name);
    }
    if (!IsValid(image_)) image_ = imageSet_->GetIcon(operation->GetImage());
    // The operation's own pressed glyph is looked up before the normal one stands in for it:
    // copied first, the normal glyph would leave no gap for the pressed one to fill.
    if (!IsValid(downImage_)) downImage_ = imageSet_->GetIcon(operation->GetDownImage());
    if (!IsValid(downImage_) && IsValid(image_)) downImage_ = image_;
  }
  UpdateBackgroundIconSet();
  return true;
}

void TEACaptionButtonAgent::SetImages(RefPtr<TIconManager> set, const TManagedIcon* image, const TManagedIcon* downImage) {
  imageSet_ = std::move(set);
  image_ = imageSet_ ? image : nullptr;
  downImage_ = imageSet_ ? downImage : nullptr;
}

void TEACaptionButtonAgent::UpdateImagesAndRedraw(const RefPtr<IAction>& action) {
  if (UpdateImages(action) && IsAttached() && ParamVisible()) Draw(nullptr);
}

void TEACaptionButtonAgent::UpdateBackgroundIconSet() {
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  RefPtr<TIconManager> icons = owner ? owner->GetIconManager() : nullptr;
  if (!icons) return;
  const TBackgroundIconSize size =
      IsToolWindowBorder(owner->GetBorderStyle()) ? bgsSmall : (isToggleAgent_ ? bgsTight : bgsNormal);
  backgrounds_ = icons->GetBackgroundIconSetForAgent(owner->CheckComposition(), size, corner_);
  backgroundSet_ = std::move(icons);
}

void TEACaptionButtonAgent::OnUpdate(IPublisher*) {
  RefPtr<IAction> action = FindAction();
  if (!action) return;
  const RefPtr<IAgent> hold(this);  // a redraw may run window code that ends the parts
  bool changed = false;
  if (ParamVisible() != action->IsEnabled()) {
    SetParamValue("visible", Value(action->IsEnabled()));
    changed = true;
  }
  UpdateHint(action);
  UpdateImagesAndRedraw(action);
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  if (!owner) return;
  owner->UpdateHintText(RefPtr<IEACaptionButtonAgent>(this));
  if (!owner->DrawExpected()) return;
  if (changed) {
    owner->Changed();
    owner->UpdateMainWindowFrame(0);
  }
  if (owner->CheckComposition() && owner->GetWindow() != Wnd()) owner->Draw();
}

void TEACaptionButtonAgent::ShowOwnTooltip() {
  if (RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner()) owner->ActivateToolTip(RefPtr<IEACaptionButtonAgent>(this));
}

void TEACaptionButtonAgent::PopupMenu() {
  if (RefPtr<IAction> action = FindAction()) action->ShowExtendedUI(TUIContext::ucCaptionButton, RefPtr<IAgent>(this));
}

bool TEACaptionButtonAgent::CanShowExtendedUI() {
  RefPtr<IAction> action = FindAction();
  return action && action->HasExtendedUI(TUIContext::ucCaptionButton, RefPtr<IAgent>(this));
}

void TEACaptionButtonAgent::Click() {
  const RefPtr<IAgent> hold(this);  // the action may end the window's parts
  if (ParamBool(GetParamValue("menu_on_left_click", Value(false)), false))
    PopupMenu();
  else
    Execute();
}

}  // namespace cadrelle::hook
