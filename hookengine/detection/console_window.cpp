#include "hookengine/detection/console_window.h"

#include <atomic>

#include "hookengine/detection/window_tests.h"
#include "hookengine/messenger/messenger_client.h"
#include "support/windows/window_class.h"

namespace cadrelle::hook {
namespace {

std::atomic<HWND> g_console{nullptr};
std::atomic<bool> g_told{false};

bool Tell(HWND window) noexcept {
  const auto client = messenger::MessengerClient::Current();
  if (!client) return false;
  client->SetWindowProcess(window);
  return true;
}

}  // namespace

void NoteConsoleWindow(HWND window) noexcept {
  if (!window || g_console.load()) return;
  wchar_t className[64];
  if (std::wstring_view(ReadClassName(window, className)) != kConsoleWindowClass) return;
  HWND expected = nullptr;
  if (!g_console.compare_exchange_strong(expected, window)) return;
  if (!g_told.exchange(true)) Tell(window);
}

HWND RecordedConsoleWindow() noexcept { return g_console.load(); }

void TellRecordedConsoleWindow() noexcept {
  if (const HWND window = g_console.load())
    if (Tell(window)) g_told = true;
}

void ForgetConsoleWindow() noexcept {
  g_console = nullptr;
  g_told = false;
}

}  // namespace cadrelle::hook
