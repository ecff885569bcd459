#include "center/messenger/center_server.h"

#include <mutex>
#include <utility>
#include <vector>

namespace cadrelle::center {
namespace {

// The server's handler for an object of the tree; holds it while registered.
class HandlerAdapter final : public MessageHandler {
 public:
  explicit HandlerAdapter(RefPtr<ICCMessageHandler> target) : target_(std::move(target)) {}
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override {
    return target_->Notify(code, data, result, context);
  }
  void ProcessDeferred(std::int32_t code, const std::string& data) override { target_->ProcessDeferred(code, data); }
  const ICCMessageHandler* Target() const noexcept { return target_.get(); }

 private:
  RefPtr<ICCMessageHandler> target_;
};

std::mutex g_lock;
std::shared_ptr<MessengerServer> g_server;
std::vector<std::shared_ptr<HandlerAdapter>> g_adapters;

}  // namespace

RequestContext CenterBroadcastContext() noexcept {
  RequestContext context;
  context.senderProcessId = ::GetCurrentProcessId();
  context.verified = true;
  context.ownProgram = true;
  context.fromCenter = true;
  return context;
}

HandlerAccess VerifiedSendersOnly() {
  HandlerAccess access;
  access.allCodesVerifiedOnly = true;
  return access;
}

bool CreateMessengerServer() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_server) return true;
  auto server = std::make_shared<MessengerServer>();
  if (!server->Start()) return false;
  g_server = std::move(server);
  return true;
}

void DestroyMessengerServer() {
  std::shared_ptr<MessengerServer> server;
  std::vector<std::shared_ptr<HandlerAdapter>> adapters;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    server = std::move(g_server);
    adapters.swap(g_adapters);
  }
  // Stopping joins the server thread and waits for the deferred work, which may reach back
  // here: outside the lock.
  if (server) {
    server->Stop();
    server->WaitForWorkers();
  }
  server.reset();
}

std::shared_ptr<MessengerServer> CurrentMessengerServer() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_server;
}

void RegisterMessageHandler(std::string_view name, RefPtr<ICCMessageHandler> handler, HandlerAccess access) {
  if (!handler) return;
  std::shared_ptr<MessengerServer> server;
  std::shared_ptr<HandlerAdapter> adapter;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_server) return;
    server = g_server;
    for (const auto& existing : g_adapters)
      if (existing->Target() == handler.get()) adapter = existing;
    if (!adapter) {
      adapter = std::make_shared<HandlerAdapter>(std::move(handler));
      g_adapters.push_back(adapter);
    }
  }
  server->RegisterHandler(name, adapter, std::move(access));
}

void UnregisterMessageHandler(const ICCMessageHandler* handler) {
  std::shared_ptr<MessengerServer> server;
  std::shared_ptr<HandlerAdapter> adapter;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    for (auto it = g_adapters.begin(); it != g_adapters.end(); ++it) {
      if ((*it)->Target() == handler) {
        adapter = *it;
        g_adapters.erase(it);
        break;
      }
    }
    server = g_server;
  }
  if (server && adapter) server->UnregisterHandler(adapter);
}

}  // namespace cadrelle::center
