// A stand-in center for the messenger tests: it owns the center's single-instance section,
// runs the real messenger server with a few receivers, and is driven line by line through
// standard input; handler calls and server log lines are reported on standard output.
// It also publishes window rules ("publish <hex of a BL document>" -> "published <id>",
// "unpublish") and reports the rule events of the hook libraries as "ruleevent <code> <window>
// <sender pid> <type> <hex of the rule name> <hex of the class> <hex of the caption>".
#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "center/messenger/messenger_server.h"
#include "center/tests/helpers/rule_publisher.h"
#include "foundation/app/single_instance.h"
#include "support/messenger/wire_format.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"
#include "support/windows/window_info.h"

using namespace cadrelle;
using namespace cadrelle::center;
using cadrelle::testing::Emit;

namespace {

std::string Shown(const std::string& text) { return text.empty() ? std::string("-") : text; }

std::string Describe(const char* receiver, std::int32_t code, const std::string& data,
                     const RequestContext& context) {
  return std::string("notify ") + receiver + " " + std::to_string(code) + " " + Shown(data) +
         " " + std::to_string(context.senderProcessId) + " " + (context.verified ? "1" : "0");
}

class EchoHandler : public MessageHandler {
 public:
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override {
    Emit(Describe("Echo", code, data, context));
    result = "echo:" + data;
    return kNotifyHandled;
  }
};

// Quiet echo for the benchmark.
class BenchHandler : public MessageHandler {
 public:
  int Notify(std::int32_t, const std::string& data, std::string& result,
             const RequestContext&) override {
    result = data;
    return kNotifyHandled;
  }
};

class DeferringHandler : public MessageHandler {
 public:
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override {
    Emit(Describe("Deferred", code, data, context));
    result = "later";
    return kNotifyDeferred;
  }
  void ProcessDeferred(std::int32_t code, const std::string& data) override {
    Emit("deferred " + std::to_string(code) + " " + Shown(data));
  }
};

class ThrowingHandler : public MessageHandler {
 public:
  int Notify(std::int32_t, const std::string&, std::string& result,
             const RequestContext&) override {
    result = "partial";
    throw std::runtime_error("handler failure");
  }
};

class NamedHandler : public MessageHandler {
 public:
  explicit NamedHandler(const char* name) : name_(name) {}
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override {
    Emit(Describe(name_, code, data, context) + (context.ownProgram ? " own" : ""));
    result = "ok";
    return kNotifyHandled;
  }

 private:
  const char* name_;
};

// The default receiver: reports what reaches it, the rule events of the hook libraries
// decoded.
class DefaultHandler : public NamedHandler {
 public:
  DefaultHandler() : NamedHandler("Default") {}
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override {
    if (code == 1 || code == 15) {
      TWindowInfo window;
      std::size_t position = 0;
      std::string name;
      std::int32_t type = 0;
      if (UnpackWindowInfo(data, position, window) && UnpackAnsiString(data, position, name) &&
          UnpackInteger(data, position, type) && position == data.size()) {
        Emit("ruleevent " + std::to_string(code) + " " + testing::HexHandle(window.Wnd) + " " +
             std::to_string(context.senderProcessId) + " " + std::to_string(type) + " " + Hex(name) + " " +
             Hex(window.WindowClass) + " " + Hex(window.WindowCaption));
        result = "ok";
        return kNotifyHandled;
      }
    }
    return NamedHandler::Notify(code, data, result, context);
  }

 private:
  static std::string Hex(const std::string& text) { return text.empty() ? "-" : AnsiBytesToHex(text); }
};

// Acts on the window named in the data only when it belongs to the sender.
class WindowOpHandler : public MessageHandler {
 public:
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override {
    HWND target = nullptr;
    try {
      target = testing::ParseHandle(data);
    } catch (...) {
    }
    const bool allowed = context.SenderOwnsWindow(target);
    Emit(Describe("WindowOp", code, data, context) + (allowed ? " allowed" : " refused"));
    result = allowed ? "done" : "refused";
    return kNotifyHandled;
  }
};

LRESULT CALLBACK BareWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) return 1;
  return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

HWND g_bare = nullptr;
HANDLE g_bareReady = nullptr;

DWORD WINAPI BareThread(void*) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &BareWndProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"cadrelle_test_bare_window";
  ::RegisterClassW(&wc);
  g_bare = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE,
                             nullptr, wc.hInstance, nullptr);
  ::SetEvent(g_bareReady);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  return 0;
}

// A window on its own thread that only acknowledges WM_COPYDATA: the baseline of the
// benchmark.
HWND StartBareWindow() {
  if (g_bare) return g_bare;
  g_bareReady = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = ::CreateThread(nullptr, 0, &BareThread, nullptr, 0, nullptr);
  if (thread) ::CloseHandle(thread);
  ::WaitForSingleObject(g_bareReady, 5000);
  return g_bare;
}

// The center's handler window, as the hook library's application looks for it.
HWND g_handler = nullptr;
HWND StartHandlerWindow() {
  if (g_handler) return g_handler;
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kCenterHandlerClassName;
  ::RegisterClassW(&wc);
  g_handler = ::CreateWindowExW(WS_EX_TOOLWINDOW, kCenterHandlerClassName, L"Cadrelle", WS_POPUP, 0,
                                0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  return g_handler;
}

// A stand-in shell center: a window of the shell server's class greets every hook-library
// client as the shell instance.
HWND g_shell = nullptr;
int GreetAsShell() {
  if (!g_shell) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = messenger::kShellServerWindowClass;
    ::RegisterClassW(&wc);
    g_shell = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, wc.hInstance, nullptr);
  }
  if (!g_shell) return 0;
  int greeted = 0;
  HWND candidate = nullptr;
  while ((candidate = ::FindWindowExW(HWND_MESSAGE, candidate, kMessengerClientClassName, nullptr))) {
    ::PostMessageW(candidate, messenger::HandshakeMessage(),
                   MAKEWPARAM(messenger::kHandshakeHello, 1), reinterpret_cast<LPARAM>(g_shell));
    ++greeted;
  }
  return greeted;
}

}  // namespace

int main() {
  SingleAppInstance instance(messenger::kCenterInstanceName);
  if (instance.CheckAndRegister()) {
    Emit("another-center");
    return 3;
  }
  MessengerServer server;
  server.SetLogSink([](const std::string& text) { Emit("log " + text); });
  server.RegisterHandler("Echo", std::make_shared<EchoHandler>());
  server.RegisterHandler("Bench", std::make_shared<BenchHandler>());
  server.RegisterHandler("Deferred", std::make_shared<DeferringHandler>());
  server.RegisterHandler("Throwing", std::make_shared<ThrowingHandler>());
  server.RegisterHandler("WindowOp", std::make_shared<WindowOpHandler>());
  server.RegisterHandler("EventLogger", std::make_shared<NamedHandler>("EventLogger"));
  HandlerAccess control;
  control.ownProgramCodes = {2, 3, 12};
  server.RegisterHandler("", std::make_shared<DefaultHandler>(), control);
  testing::RulePublisher rules;
  if (!server.Start()) {
    Emit("start-failed");
    return 2;
  }
  Emit("ready " + testing::HexHandle(server.Window()) + " " +
       std::to_string(::GetCurrentProcessId()));

  std::string line;
  while (testing::ReadLine(line)) {
    const auto words = testing::Split(line);
    if (words.empty()) continue;
    const std::string& verb = words[0];
    if (verb == "accept") {
      server.SetApplicationRunning(true);
      server.SetAccepting(true);
      server.GreetClients();
      Emit("accepting");
    } else if (verb == "suspend") {
      server.SetApplicationRunning(false);
      server.SayGoodbye(false);
      Emit("suspended");
    } else if (verb == "resume") {
      server.SetApplicationRunning(true);
      server.GreetClients();
      Emit("resumed");
    } else if (verb == "broadcast" && words.size() >= 4) {
      server.Broadcast(testing::Word(words, 1), std::stoi(words[2]), testing::Word(words, 3));
      Emit("broadcast-sent");
    } else if (verb == "sendto" && words.size() >= 5) {
      server.SendToProcess(static_cast<DWORD>(std::stoul(words[1])), nullptr,
                           testing::Word(words, 2), std::stoi(words[3]), testing::Word(words, 4));
      Emit("sendto-sent");
    } else if (verb == "clients") {
      Emit("clients " + std::to_string(server.ClientCount()));
    } else if (verb == "remove" && words.size() >= 2) {
      server.RemoveClient(static_cast<DWORD>(std::stoul(words[1])));
      Emit("removed");
    } else if (verb == "handler") {
      Emit("handler " + testing::HexHandle(StartHandlerWindow()));
    } else if (verb == "shellhello") {
      Emit("shellhello " + std::to_string(GreetAsShell()));
    } else if (verb == "drain") {
      // Everything queued so far has reached its receiver (a fence for negative counts).
      server.WaitForWorkers();
      Emit("drained");
    } else if (verb == "publish" && words.size() >= 2) {
      std::string error;
      const std::uint32_t id = rules.Publish(testing::FromHex(words[1]), error);
      char text[16];
      std::snprintf(text, sizeof(text), "%08X", id);
      Emit(id ? "published " + std::string(text) : "publish-failed " + error);
    } else if (verb == "unpublish") {
      rules.Withdraw();
      Emit("unpublished");
    } else if (verb == "bare") {
      Emit("bare " + testing::HexHandle(StartBareWindow()));
    } else if (verb == "close") {
      server.SayGoodbye(true);
      server.PostFinalToKeptClients();
      server.SetAccepting(false);
      server.Stop();
      Emit("closed");
      break;
    } else if (verb == "exit") {
      break;
    } else {
      Emit("unknown " + verb);
    }
  }
  server.Stop();
  return 0;
}
