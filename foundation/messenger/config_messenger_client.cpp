#include "foundation/messenger/config_messenger_client.h"

#include <utility>

#include "support/objects/process_current.h"
#include "support/os/product_names.h"

namespace cadrelle {

using messenger::ServerInstance;

namespace {

constexpr int kMaxDeliveryTries = 10;

ProcessCurrent<ConfigMessengerClient> g_current;

}  // namespace

ConfigMessengerClient::ConfigMessengerClient() = default;

std::shared_ptr<ConfigMessengerClient> ConfigMessengerClient::Create() {
  std::shared_ptr<ConfigMessengerClient> client(new ConfigMessengerClient());
  g_current.Set(client);
  client->serverWnd_[0] = messenger::FindServerWindow(ServerInstance::kMain);
  if (client->CreateClientWindow()) client->active_ = true;
  return client;
}

std::shared_ptr<ConfigMessengerClient> ConfigMessengerClient::Current() noexcept {
  return g_current.Get();
}

void ConfigMessengerClient::ReleaseCurrent() noexcept {
  g_current.Release();
}

ConfigMessengerClient::~ConfigMessengerClient() {
  if (wnd_) {
    ::SetWindowLongPtrW(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&::DefWindowProcW));
    ::SetWindowLongPtrW(wnd_, GWLP_USERDATA, 0);
    ::SendMessageW(wnd_, WM_NULL, 0, 0);
    ::DestroyWindow(wnd_);
    wnd_ = nullptr;
  }
}

bool ConfigMessengerClient::CreateClientWindow() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kConfigMessengerClientClassName;
  ::RegisterClassExW(&wc);  // already registered by an earlier client of this process: fine
  HWND wnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, kConfigMessengerClientClassName, L"", WS_POPUP,
                               0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (!wnd) return false;
  ::SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(wnd, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(&ConfigMessengerClient::WndProc));
  ::SendMessageW(wnd, WM_NULL, 0, 0);
  wnd_ = wnd;
  messenger::AllowMessengerMessages(wnd);
  return true;
}

bool ConfigMessengerClient::IsServerWindowAlive(ServerInstance instance) const noexcept {
  HWND wnd = GetServerWnd(instance);
  return wnd && ::IsWindow(wnd);
}

HWND ConfigMessengerClient::GetServerWnd(ServerInstance instance) const noexcept {
  const int i = static_cast<int>(instance);
  return i >= 0 && i < messenger::kServerInstanceCount ? serverWnd_[i] : nullptr;
}

void ConfigMessengerClient::SetServerWnd(ServerInstance instance, HWND wnd) noexcept {
  const int i = static_cast<int>(instance);
  if (i >= 0 && i < messenger::kServerInstanceCount) serverWnd_[i] = wnd;
}

std::size_t ConfigMessengerClient::PendingCount() const { return requests_.Count(); }

void ConfigMessengerClient::SendMessage(std::string_view receiver, std::int32_t commandCode,
                                        std::string_view commandData, std::uintptr_t dataId,
                                        std::shared_ptr<messenger::MessageSender> sender,
                                        ServerInstance instance) {
  if (!active_) return;
  const auto id = requests_.Add(receiver, commandCode, commandData, dataId, std::move(sender), instance);
  if (id) ::SendMessageW(wnd_, messenger::kDeliverMessage, *id, messenger::kCopyDataRequest);
}

void ConfigMessengerClient::Deliver(std::uint32_t id, ULONG_PTR copyDataCode) {
  // The client window always travels as the sender, also when no reply is wanted (the reply
  // is dropped): this client never registers, and the center proves the sender of a command
  // by asking this window while the delivery waits (sender_proof.h).
  requests_.Deliver(
      id, copyDataCode, [this](ServerInstance instance) { return GetServerWnd(instance); },
      [this](bool) { return reinterpret_cast<WPARAM>(wnd_); }, {kMaxDeliveryTries, 0});
}

void ConfigMessengerClient::HandleCopyData(LPARAM lParam) {
  const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!cds) return;
  const ULONG_PTR code = cds->dwData;
  const std::string bytes = messenger::CopyDataBytes(lParam);
  ::ReplyMessage(1);
  // Server commands are not for this client.
  if (code != messenger::kCopyDataRequest) return;
  const auto id = messenger::ReadFirstId(bytes);
  if (!id) {
    ::OutputDebugStringA("configuration messenger client: unreadable reply dropped\n");
    return;
  }
  if (!requests_.Reply(static_cast<std::uint32_t>(*id), bytes))
    ::OutputDebugStringA("configuration messenger client: malformed reply dropped\n");
}

LRESULT CALLBACK ConfigMessengerClient::WndProc(HWND wnd, UINT msg, WPARAM wParam,
                                                LPARAM lParam) {
  try {
    auto* self =
        reinterpret_cast<ConfigMessengerClient*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self) return self->HandleMessage(wnd, msg, wParam, lParam);
  } catch (...) {
    return msg == WM_COPYDATA || msg == messenger::kDeliverMessage ? 1 : 0;
  }
  return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

LRESULT ConfigMessengerClient::HandleMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    // The center asks, while this thread waits in its delivery, whether a frame is ours.
    if (const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        cds && cds->dwData == messenger::kCopyDataProof)
      return requests_.AnswerProof(lParam);
    HandleCopyData(lParam);
    return 1;
  }
  if (msg == messenger::kDeliverMessage) {
    // Deliveries come from this thread's own SendMessage; one sent from elsewhere is ignored.
    if (::InSendMessage()) return 1;
    Deliver(static_cast<std::uint32_t>(wParam), static_cast<ULONG_PTR>(lParam));
    return 1;
  }
  const UINT handshake = messenger::HandshakeMessage();
  if (handshake && msg == handshake && LOWORD(wParam) == messenger::kHandshakeHello) {
    const int index = HIWORD(wParam);
    if (index >= 0 && index < messenger::kServerInstanceCount) {
      const auto instance = static_cast<ServerInstance>(index);
      HWND announced = reinterpret_cast<HWND>(lParam);
      // Only a server window of a center counts; anyone may post this message.
      if (messenger::IsTrustedServerWindow(announced, instance))
        SetServerWnd(instance, announced);
    }
    return 0;
  }
  return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

}  // namespace cadrelle
