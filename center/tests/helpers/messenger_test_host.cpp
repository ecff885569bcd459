// A stand-in center for the messenger tests: it owns the center's single-instance section,
// runs the real messenger server with a few receivers, and is driven line by line through
// standard input; handler calls and server log lines are reported on standard output.
// It also publishes window rules ("publish <hex of a BL document>" -> "published <id>",
// "publishraw" followed by the hex of name, class criterion and parameter text of each rule ->
// "published <id>", "skin <hex of the skin text>" -> "skinset" for the rule list of later raw
// publications, "glyphskin <hex of a skin name> <image name[=rrggbb]>..." -> "skinset" the same
// with a skin of glyph icons this program makes, "publishdoc <hex of a rule name> <hex of a
// class> <hex of a BL document>" -> "published <id>" that rule's text as the center makes it,
// matched by the class, with that skin, "unpublish", "eventlog <0|1>" -> "eventlog" for the event-log flag of the
// service mapping) and reports the rule events of the hook libraries as "ruleevent <code> <window>
// <sender pid> <type> <hex of the rule name> <hex of the class> <hex of the caption>", and the
// rule requests that reach "RuleDispatcher" as "rulerequest ..." (RuleRequestHandler).
// "monitortable" reads the center's display table as another process finds it; "monitors <n>"
// builds (then rebuilds) the center's monitor model over n made-up displays, the first one named
// and placed as this desktop's first monitor, and publishes it as the center does.
// "ControlCenter" answers code 12 with the configuration program's pending request, set by
// "context <hex of the packed reply>" -> "contextset". "bare" -> "bare <window>" and "echo" ->
// "echo <window>" start the messenger benchmark's baseline windows (bench_windows.h).
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "center/core/monitor_data.h"
#include "center/messenger/hook_library_wake.h"
#include "center/messenger/messenger_server.h"
#include "center/tests/helpers/bench_windows.h"
#include "center/tests/helpers/rule_publisher.h"
#include "foundation/app/single_instance.h"
#include "foundation/display/global_monitor_center.h"
#include "foundation/lock/shared_object_security.h"
#include "foundation/tests/fake_display_system.h"
#include "support/messenger/wire_format.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"
#include "support/windows/window_info.h"
#include "support/win/unique_handle.h"

using namespace cadrelle;
using namespace cadrelle::center;
using cadrelle::testing::Emit;

namespace {

// Icons of this process for a skin: 16 by 16 pixels of one colour inside a clear pixel border.
std::vector<win::Icon>& GlyphIcons() {
  static std::vector<win::Icon> icons;
  return icons;
}
HICON GlyphIcon(COLORREF colour) {
  constexpr int kSize = 16;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSize;
  info.bmiHeader.biHeight = -kSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  win::Bitmap colourBitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  win::Bitmap mask(::CreateBitmap(kSize, kSize, 1, 1, nullptr));
  if (!colourBitmap || !bits || !mask) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool inside = x > 0 && y > 0 && x < kSize - 1 && y < kSize - 1;
      pixels[y * kSize + x] = inside ? 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour) : 0;
    }
  ICONINFO icon{TRUE, 0, 0, mask.get(), colourBitmap.get()};
  return ::CreateIconIndirect(&icon);
}
// A skin text of one skin whose images are glyph icons made here (names "NAME" or
// "NAME=rrggbb"), without backgrounds.
std::string GlyphSkinText(const std::string& skinName, const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& entry : names) {
    const std::size_t equals = entry.find('=');
    const unsigned long rgb = equals == std::string::npos ? 0x2060C0 : std::strtoul(entry.c_str() + equals + 1, nullptr, 16);
    HICON icon = GlyphIcon(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    if (!icon) continue;
    GlyphIcons().emplace_back(icon);
    AppendPackedValue(list, entry.substr(0, equals));
    AppendPackedValue(list, PackValues({PackedHandle(icon), 16, 16, 0, 0}));
  }
  std::string text;
  AppendPackedValue(text, skinName);
  AppendPackedValue(text, list);
  return text;
}

// "monitortable <n> <name>|<left>|<top>|<right>|<bottom>|<attached>|<clone> ..." with the
// 32-bit fields as they lie in the section; "monitortable none" without it.
std::string DescribeMonitorTable() {
  win::Handle section(::OpenFileMappingW(FILE_MAP_READ, FALSE, kMonitorDataMappingName));
  if (!section) return "monitortable none";
  std::int32_t count = 0;
  {
    win::MappedView head(::MapViewOfFile(section.get(), FILE_MAP_READ, 0, 0, 4));
    if (!head) return "monitortable unmapped";
    std::memcpy(&count, head.get(), 4);
  }
  if (count < 0 || count > 64) return "monitortable count " + std::to_string(count);
  win::MappedView view(::MapViewOfFile(section.get(), FILE_MAP_READ, 0, 0, 4 + 88 * static_cast<SIZE_T>(count)));
  if (!view) return "monitortable unmapped";
  std::string line = "monitortable " + std::to_string(count);
  const auto* bytes = static_cast<const char*>(view.get());
  for (std::int32_t i = 0; i < count; ++i) {
    const char* record = bytes + 4 + 88 * i;
    wchar_t name[32];
    std::memcpy(name, record, sizeof(name));
    line += " ";
    for (int c = 0; c < 32 && name[c]; ++c) line += static_cast<char>(name[c]);
    for (int field = 0; field < 6; ++field) {
      std::int32_t value;
      std::memcpy(&value, record + 64 + 4 * field, 4);
      line += '|';
      line += std::to_string(value);
    }
  }
  return line;
}

// n displays side by side on one adapter: this desktop's first monitor, then made-up ones of
// 800 x 600, each shown on the desktop.
void DescribeDisplays(test::FakeDisplaySystem& display, int n) {
  const TDesktopMonitorInfos local = ListDesktopMonitorInfos();
  const RECT first = local.empty() ? RECT{0, 0, 1024, 768} : local[0].info.rcMonitor;
  display.paths.clear();
  display.modes.clear();
  display.monitors.clear();
  LONG x = first.left;
  for (int i = 0; i < n; ++i) {
    const std::wstring name = i == 0 && !local.empty() ? std::wstring(local[0].info.szDevice)
                                                       : L"\\\\.\\CADRELLE" + std::to_wstring(i + 1);
    const LONG width = i == 0 ? first.right - first.left : 800;
    const LONG height = i == 0 ? first.bottom - first.top : 600;
    const auto source = static_cast<UINT32>(i);
    display.sourceNames[{1, source}] = name;
    display.paths.push_back(test::ConfigPath(1, source, source + 1, true, source));
    display.modes.push_back(test::SourceMode(1, source, static_cast<UINT32>(width), static_cast<UINT32>(height), x, first.top));
    const RECT rect{x, first.top, x + width, first.top + height};
    display.monitors.push_back(test::DesktopMonitor(i + 1, name, rect, rect));
    x += width;
  }
}

std::string ShowMonitors(int n) {
  static const auto display = std::make_shared<test::FakeDisplaySystem>();
  DescribeDisplays(*display, n);
  bool rebuilt = false;
  if (!GetMultiMonitorCenter()) {
    BuildSharedObjectSecurity();
    MonitorModelSetup setup;
    setup.system = display;
    SetMonitorModelSetup(setup);
    UseCenterMonitorModel();
    CreateMultiMonitorCenter();
  } else {
    rebuilt = RebuildMultiMonitorCenter();
  }
  return "monitors " + std::to_string(GetMultiMonitorCenter()->GetDeviceCount()) + " " + (rebuilt ? "1" : "0");
}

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
// The center's own receiver as the configuration program asks it: code 12 answers the pending
// request that the "context" verb set (empty until then).
class ControlCenterHandler : public NamedHandler {
 public:
  ControlCenterHandler() : NamedHandler("ControlCenter") {}
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override {
    const int handled = NamedHandler::Notify(code, data, result, context);
    if (code == 12) {
      std::lock_guard<std::mutex> lock(Lock());
      result = Pending();
    }
    return handled;
  }
  static void SetPending(std::string reply) {
    std::lock_guard<std::mutex> lock(Lock());
    Pending() = std::move(reply);
  }

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::string& Pending() {
    static std::string pending;
    return pending;
  }
};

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

// The center's receiver of hidden and restored windows, as the hook libraries' minimize action
// addresses it: reports "unhide 16 <window> <mode or -> <hex of the caption in UTF-8>" and
// "unhide 17 <window>", or "unhide <code> malformed".
class UnhideHandler : public MessageHandler {
 public:
  int Notify(std::int32_t code, const std::string& data, std::string& result, const RequestContext&) override {
    result = "1";
    std::size_t position = 0;
    std::string handle, mode, caption;
    std::int32_t window = 0;
    if (code == 16 && UnpackAnsiString(data, position, handle) && handle.size() == 4 &&
        UnpackAnsiString(data, position, mode) && UnpackAnsiString(data, position, caption) &&
        position == data.size() && caption.size() % 2 == 0) {
      std::memcpy(&window, handle.data(), 4);
      std::wstring wide(caption.size() / 2, L'\0');
      std::memcpy(wide.data(), caption.data(), caption.size());
      const std::string text = WideToUtf8(wide);
      Emit("unhide 16 " + testing::HexHandle(reinterpret_cast<HWND>(static_cast<std::intptr_t>(window))) + " " +
           (mode.empty() ? "-" : mode) + " " + (text.empty() ? "-" : AnsiBytesToHex(text)));
    } else if (code == 17 && UnpackInteger(data, position, window) && position == data.size()) {
      Emit("unhide 17 " + testing::HexHandle(reinterpret_cast<HWND>(static_cast<std::intptr_t>(window))));
    } else {
      Emit("unhide " + std::to_string(code) + " malformed");
    }
    return kNotifyHandled;
  }
};

// The center's receiver of rule requests (5 new rule, 6 modify rule, 13 exclude the window):
// reports "rulerequest <code> <window> <sender pid> <hex of the file name> <hex of the class>
// <hex of the caption>" ("-" for an empty text), or "rulerequest <code> malformed".
class RuleRequestHandler : public MessageHandler {
 public:
  int Notify(std::int32_t code, const std::string& data, std::string& result, const RequestContext& context) override {
    result = "1";
    TWindowInfo window;
    std::size_t position = 0;
    if (!UnpackWindowInfo(data, position, window) || position != data.size()) {
      Emit("rulerequest " + std::to_string(code) + " malformed");
      return kNotifyHandled;
    }
    const auto hex = [](const std::string& text) { return text.empty() ? std::string("-") : AnsiBytesToHex(text); };
    Emit("rulerequest " + std::to_string(code) + " " + testing::HexHandle(window.Wnd) + " " +
         std::to_string(context.senderProcessId) + " " + hex(window.FileName) + " " + hex(window.WindowClass) + " " +
         hex(window.WindowCaption));
    return kNotifyHandled;
  }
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
  // The same receiver behind the center's rule for its own receivers: its requests are acted
  // on only once the sender proved them (the benchmark's proven round trip).
  HandlerAccess proven;
  proven.allCodesVerifiedOnly = true;
  server.RegisterHandler("BenchProven", std::make_shared<BenchHandler>(), proven);
  server.RegisterHandler("Deferred", std::make_shared<DeferringHandler>());
  server.RegisterHandler("Throwing", std::make_shared<ThrowingHandler>());
  server.RegisterHandler("WindowOp", std::make_shared<WindowOpHandler>());
  server.RegisterHandler("EventLogger", std::make_shared<NamedHandler>("EventLogger"));
  server.RegisterHandler("UnhideWindow", std::make_shared<UnhideHandler>());
  server.RegisterHandler("RuleDispatcher", std::make_shared<RuleRequestHandler>());
  HandlerAccess control;
  control.ownProgramCodes = {2, 3, 12};
  server.RegisterHandler("", std::make_shared<DefaultHandler>(), control);
  server.RegisterHandler("ControlCenter", std::make_shared<ControlCenterHandler>(), control);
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
      // As the center starts running: greet the clients, wake the libraries that gave up.
      server.GreetClients();
      WakeHookLibraries();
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
    } else if (verb == "context") {
      ControlCenterHandler::SetPending(words.size() >= 2 ? testing::FromHex(words[1]) : std::string());
      Emit("contextset");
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
    } else if (verb == "publishraw" && words.size() >= 4 && (words.size() - 1) % 3 == 0) {
      std::vector<testing::RawRule> raw;
      for (std::size_t i = 1; i + 2 < words.size(); i += 3)
        raw.push_back({testing::FromHex(words[i]), testing::FromHex(words[i + 1]), testing::FromHex(words[i + 2])});
      std::string error;
      const std::uint32_t id = rules.PublishRaw(raw, error);
      char text[16];
      std::snprintf(text, sizeof(text), "%08X", id);
      Emit(id ? "published " + std::string(text) : "publish-failed " + error);
    } else if (verb == "skin" && words.size() >= 2) {
      rules.SetSkin(testing::FromHex(words[1]));
      Emit("skinset");
    } else if (verb == "glyphskin" && words.size() >= 3) {
      rules.SetSkin(GlyphSkinText(testing::FromHex(words[1]), {words.begin() + 2, words.end()}));
      Emit("skinset");
    } else if (verb == "publishdoc" && words.size() >= 4) {
      std::string error;
      const std::uint32_t id =
          rules.PublishDocumentRule(testing::FromHex(words[1]), testing::FromHex(words[2]), testing::FromHex(words[3]), error);
      char text[16];
      std::snprintf(text, sizeof(text), "%08X", id);
      Emit(id ? "published " + std::string(text) : "publish-failed " + error);
    } else if (verb == "eventlog" && words.size() >= 2) {
      rules.SetEventLog(words[1] == "1");
      Emit("eventlog");
    } else if (verb == "unpublish") {
      rules.Withdraw();
      Emit("unpublished");
    } else if (verb == "monitors" && words.size() >= 2) {
      Emit(ShowMonitors(std::stoi(words[1])));
    } else if (verb == "monitortable") {
      Emit(DescribeMonitorTable());
    } else if (verb == "bare") {
      Emit("bare " + testing::HexHandle(testing::StartBareWindow()));
    } else if (verb == "echo") {
      Emit("echo " + testing::HexHandle(testing::StartEchoWindow()));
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
