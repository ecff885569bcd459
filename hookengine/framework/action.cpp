#include "hookengine/framework/action.h"

#include <typeinfo>

#include "hookengine/framework/param_values.h"
#include "hookengine/messages/library_messages.h"
#include "support/text/brace_lists.h"
#include "support/text/hex_text.h"
#include "support/menus/popup_menu.h"
#include "support/text/packed_values.h"

namespace cadrelle::hook {

TEAAction::TEAAction() = default;
TEAAction::~TEAAction() = default;

void TEAAction::Initialize() {
  TAbstractItem::Initialize();
  loggingPolicy_ = TLoggingPolicy::lpSuccessfulOnly;
  operations_ = MakeRef<TOperations>();
  AddOperations();
  if (currentOperation_) lastAppliedOperationName_ = currentOperation_->GetName();
  publisher_ = TAbstractObject::Create<TPublisher>();
}

void TEAAction::InitParam(const std::string& name, const std::string& value) {
  if (name != "localized_params") {
    TAbstractItem::InitParam(name, value);
    return;
  }
  UnpackAnsiPairs(HexToAnsiBytes(value), localizedParams_);
  for (int i = 0; i < operations_->Count(); ++i) {
    RefPtr<IOperation> operation = operations_->GetItems(i);
    if (!operation) continue;
    std::string caption;
    if (FindPairValue(localizedParams_, operation->GetName() + "_Caption", caption))
      operation->SetCaption(caption);
  }
}

void TEAAction::AddOperation(const RefPtr<IOperation>& operation) { operations_->Add(operation); }

std::string TEAAction::GetLocalizedParam(std::string_view name, std::string_view defaultValue) const {
  std::string value;
  return FindPairValue(localizedParams_, name, value) ? value : std::string(defaultValue);
}

RefPtr<IWindowHandler> TEAAction::WindowHandler() const {
  return owner_ ? owner_->GetWindowHandler() : nullptr;
}

HWND TEAAction::Window() const {
  RefPtr<IWindowHandler> handler = WindowHandler();
  return handler ? handler->GetWnd() : nullptr;
}

void TEAAction::Init(const RefPtr<IItem>& owner) {
  owner_ = owner.Query<IWindowPartOwner>();
  publisher_->Init(RefPtr<IItem>(this));
}

void TEAAction::Done() {
  publisher_->Done();
  lastAppliedContext_.reset();
  extendedUIContext_.reset();
  owner_.reset();
}

void TEAAction::DetachWindow() {
  CloseContextMenu();
  attached_ = false;
}

void TEAAction::NotifyObservers() { publisher_->OnUpdate(); }

void TEAAction::SetEnabled(bool enabled) {
  if (disabled_ == !enabled) return;
  disabled_ = !enabled;
  NotifyObservers();
}

bool TEAAction::ApplyOperation(std::string_view, const RefPtr<IAgent>&) { return true; }

bool TEAAction::ExecuteOperation(std::string_view operationName, const RefPtr<IAgent>& context) {
  RefPtr<IAction> self(this);  // the work may end the window's parts
  if (!IsEnabled() && !GetAgentParamBool(context, "ignore_enabled_state", false)) return false;
  RefPtr<IOperation> operation = operations_->GetItems(ItemIndex(operationName));
  RefPtr<IAgent> ctx = GetOperationContext(context, operation);
  // During a preview the previewed operation is in effect already.
  const bool result = !hoverOperationName_.empty() ? true : ApplyOperation(operationName, ctx);
  lastAppliedOperationName_ = std::string(operationName);
  lastAppliedContext_ = ctx;
  if (loggingPolicy_ != TLoggingPolicy::lpSkipAnyway &&
      (result || loggingPolicy_ == TLoggingPolicy::lpLogAnyway))
    LogOperation(operationName, ctx);
  if (result) {
    if (operation && !GetAgentParamBool(ctx, "transient", false)) {
      operation->SetLastContext(ctx);
      SelectOperation(operationName, operation->GetLastContext());
    }
    NotifyObservers();
  }
  return result;
}

bool TEAAction::ExecuteNextOperation(const RefPtr<IAgent>& context) {
  RefPtr<IOperation> next = GetNextOperation();
  if (!next) return true;
  return ExecuteOperation(next->GetName(), context);
}

void TEAAction::SelectOperation(std::string_view operationName, const RefPtr<IAgent>& context) {
  currentOperation_.reset();
  nextOperation_.reset();
  const int position = operations_->IndexByKey(operationName);
  if (position < 0) return;
  currentOperation_ = operations_->GetItems(position);
  nextOperation_ = operations_->GetItems(position + 1 < operations_->Count() ? position + 1 : 0);
  UpdateOperationInfo(currentOperation_, context);
}

void TEAAction::SetCurrentAndNextOperation(std::string_view current, std::string_view next) {
  currentOperation_ = operations_->GetItems(ItemIndex(current));
  nextOperation_ = operations_->GetItems(ItemIndex(next));
}

bool TEAAction::ApplyHoverEffect(std::string_view operationName, const RefPtr<IAgent>& context) {
  RefPtr<IAction> self(this);
  hoverOperationName_.clear();
  if (!ApplyOperation(operationName, context)) return false;
  hoverInEffect_ = true;
  hoverOperationName_ = std::string(operationName);
  LogOperation(operationName, context);
  NotifyObservers();
  return true;
}

bool TEAAction::RemoveHoverEffect(const RefPtr<IAgent>&) {
  RefPtr<IAction> self(this);
  if (!hoverInEffect_) return false;
  hoverOperationName_.clear();
  if (!currentOperation_) return false;
  const bool result = ExecuteOperation(lastAppliedOperationName_, lastAppliedContext_);
  hoverInEffect_ = false;
  NotifyObservers();
  return result;
}

bool TEAAction::ExecuteMenuCommand(std::string_view, const RefPtr<IAgent>& context, TMenuKind kind) {
  const IItem* stop = owner_ ? static_cast<const IItem*>(owner_.get()) : nullptr;
  contextFullName_ = GetContextFullName(context, stop) + "." + MenuKindName(kind);
  return false;
}

void TMessageHandlerAction::AttachWindow() {
  TEAAction::AttachWindow();
  if (RefPtr<IWindowHandler> handler = WindowHandler())
    handler->AttachMessageHandler(RefPtr<IMessageHandler>(this));
}

void TMessageHandlerAction::DetachWindow() {
  if (RefPtr<IWindowHandler> handler = WindowHandler()) handler->DetachMessageHandler(this);
  TEAAction::DetachWindow();
}

LPARAM TMessageHandlerAction::ClassIdentity() const noexcept {
  return reinterpret_cast<LPARAM>(&typeid(*this));
}

bool TMessageHandlerAction::BeforeMessage(TMessage& message) {
  const UINT serviceMessage = Messages().ServiceMessage;
  if (serviceMessage == 0 || message.Msg != serviceMessage ||
      message.WParam != service::ActionRunsOperation || message.LParam != ClassIdentity())
    return false;
  NotifyObservers();
  return true;
}

}  // namespace cadrelle::hook
