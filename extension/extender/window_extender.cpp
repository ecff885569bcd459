// The extender as an item: made from the rule's parameter text, and its life cycle around the
// window (the window itself: extender_attach.cpp).
#include "extension/extender/window_extender.h"

#include "extension/extender/extender_internals.h"

#include "hookengine/framework/item_from_text.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/part_lifecycle.h"
#include "hookengine/monitor/global_monitor_client.h"
#include "hookengine/subclass/utility_window.h"
#include "hookengine/subclass/window_hook.h"
#include "support/os/library_thread.h"
#include "support/text/brace_lists.h"
#include "support/text/hex_text.h"

namespace cadrelle::hook {
namespace {

std::atomic<unsigned> g_extenderCount{0};

}  // namespace

TWindowExtender::TWindowExtender() : actions_(MakeRef<TEAActions>()), triggers_(MakeRef<TEATriggers>()) {}

TWindowExtender::~TWindowExtender() {
  // Normally Done detached it; an extender dropped while still on its window lets it go here.
  try {
    sizeMoveTooltip_.reset();
    {
      win::CriticalSectionLock lock(subclassedWindowsLock_);
      subclassedWindows_.clear();
      retiredChildHooks_.clear();
      menuBarHandlers_.clear();
    }
    hook_.reset();
    retiredHook_.reset();
    timers_.SetWindowHandle(nullptr);
    timers_.Clear();
    if (serviceWindow_) DestroyUtilityWindow(serviceWindow_);
  } catch (...) {
  }
  UnpinLibrary(false, 0);
}

void TWindowExtender::Initialize() {
  // The library is not unloaded while an extender exists (the destructor gives this back).
  PinLibrary(false);
  TAbstractItem::Initialize();
  SetName("WindowExtender" + std::to_string(++g_extenderCount));
}

void TWindowExtender::InitParam(const std::string& name, const std::string& value) {
  TAbstractItem::InitParam(name, value);
  if (name == "action") {
    AddOrExtendItem(*actions_, value);
  } else if (name == "trigger") {
    AddOrExtendItem(*triggers_, value);
  } else if (name == "special_icons") {
    specialIcons_ = value;
  } else if (name == "toolbox") {
    toolbox_ = CreateItemFromTextAs<IToolbox>(value);
  } else {
    // Every other parameter of the rule text ("window_rule_name" among them) is the hex text
    // of its ANSI bytes. The first of two pairs of one name is kept.
    for (const auto& entry : params_)
      if (SameTextAscii(entry.first, name)) return;
    params_.emplace_back(name, HexToAnsiBytes(value));
  }
}

std::string TWindowExtender::GetParamDefault(std::string_view name, std::string_view defaultValue) {
  for (const auto& entry : params_)
    if (SameTextAscii(entry.first, name)) return entry.second;
  return std::string(defaultValue);
}

void TWindowExtender::Init(const RefPtr<IItem>& owner) {
  owner_ = owner.Query<IWindowExtenderOwner>();
  const RefPtr<IItem> self(static_cast<IWindowExtender*>(this));
  if (toolbox_) toolbox_->Init(self);
  InitParts(*actions_, self);
  InitParts(*triggers_, self);
}

void TWindowExtender::Bind() {
  if (toolbox_) toolbox_->Bind();
  BindParts(*actions_);
  BindParts(*triggers_);
  MMCSubscribe(RefPtr<IMMCenterSubscriber>(this));
}

void TWindowExtender::Unbind() {
  MMCUnsubscribe(this);
  UnbindParts(*triggers_);
  UnbindParts(*actions_);
  if (toolbox_) toolbox_->Unbind();
}

void TWindowExtender::Done() {
  const RefPtr<IWindowExtender> self(this);
  if (GetWnd()) DetachWindow();
  DoneParts(*triggers_);
  DoneParts(*actions_);
  if (toolbox_) toolbox_->Done();
  owner_.reset();
}

}  // namespace cadrelle::hook
