#include "hookengine/messenger/event_log_client.h"

#include <atomic>
#include <cwchar>

#include "hookengine/messenger/messenger_client.h"

namespace cadrelle::messenger {
namespace {

std::atomic<bool> g_enabled{false};

}  // namespace

bool GetEventLogEnabled() noexcept { return g_enabled.load(); }

void SetEventLogEnabled(bool enabled) noexcept { g_enabled.store(enabled); }

std::wstring FormatEventLogLine(DWORD processId, DWORD threadId, std::wstring_view text) {
  wchar_t prefix[20];
  std::swprintf(prefix, 20, L"%08X;%08X;", static_cast<unsigned>(processId),
                static_cast<unsigned>(threadId));
  std::wstring line(prefix);
  line.append(text);
  return line;
}

void WriteEventLog(std::wstring_view text) {
  if (!GetEventLogEnabled()) return;
  auto client = MessengerClient::Current();
  if (!client) return;
  const std::wstring receiver = L"EventLogger";
  client->SendMessage(std::wstring_view(receiver), kEventLogCommand,
                      std::wstring_view(FormatEventLogLine(::GetCurrentProcessId(),
                                                           ::GetCurrentThreadId(), text)),
                      0, nullptr, ServerInstance::kMain);
}

}  // namespace cadrelle::messenger
