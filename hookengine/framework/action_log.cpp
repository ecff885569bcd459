// The event-log line of an executed operation.
#include <cstdio>

#include "hookengine/framework/action.h"
#include "hookengine/messenger/event_log_client.h"
#include "support/text/encoding.h"

namespace cadrelle::hook {

void TEAAction::LogOperation(std::string_view operationName, const RefPtr<IAgent>& context) {
  // A menu's name belongs to the execution it came with, logged or not.
  std::string contextName = std::move(contextFullName_);
  contextFullName_.clear();
  if (!messenger::GetEventLogEnabled() || !owner_) return;
  RefPtr<IWindowHandler> handler = WindowHandler();
  const HWND window = handler ? handler->GetWnd() : nullptr;
  if (contextName.empty())
    contextName = context ? GetContextFullName(context, static_cast<const IItem*>(owner_.get())) : "-";
  std::string parameters = context ? context->GetParamString() : std::string();
  if (parameters.empty()) parameters = "-";
  wchar_t handle[16];
  std::swprintf(handle, 16, L"%08X",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window)));
  std::wstring line;
  line += AnsiToWide(handler ? handler->GetParamDefault("window_rule_name", "") : std::string());
  line += L';';
  line += handler ? handler->GetWndClassName() : std::wstring();
  line += L';';
  line += handle;
  line += L';';
  line += AnsiToWide(ClassName());
  line += L';';
  line += AnsiToWide(operationName);
  line += L';';
  line += AnsiToWide(contextName);
  line += L';';
  line += AnsiToWide(parameters);
  messenger::WriteEventLog(line);
}

}  // namespace cadrelle::hook
