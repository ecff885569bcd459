// The plug-in list of hookprobe.dll, a test build of the hook library: the standard plug-ins
// and a recording plug-in ("Recorder"), which writes what reaches it as lines to the host
// process's standard output ("plugin init", "plugin command <code> <data as hex> center=<main
// center window>", "plugin redirect <sub-receiver> <code> <data as hex>", "mmc <reason> ...",
// "plugin unbind", "plugin done"). It writes only in a process that asked for it through the
// environment variable CADRELLE_PLUGIN_PROBE, so other hooked processes stay quiet.
// Extra exports tell a test program the messenger client's state and thread and the thread
// hooks of a thread.
#include <windows.h>

#include <cstdio>
#include <string>

#include "hookengine/app/embedded_application.h"
#include "hookengine/app/standard_plugins.h"
#include "hookengine/deliverable/library_plugins.h"
#include "hookengine/messenger/messenger_client.h"
#include "hookengine/monitor/global_monitor_client.h"
#include "hookengine/storage/process_storage.h"
#include "hookengine/subclass/thunk_pool.h"
#include "hookengine/subclass/window_hook.h"
#include "hookengine/threads/thread_hook_list.h"
#include "support/text/hex_text.h"

namespace cadrelle::hook {
namespace {

bool Recording() {
  static const bool on = ::GetEnvironmentVariableW(L"CADRELLE_PLUGIN_PROBE", nullptr, 0) > 0;
  return on;
}

void Emit(const std::string& line) {
  if (!Recording()) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

std::string Hex(const std::string& bytes) { return bytes.empty() ? "-" : AnsiBytesToHex(bytes); }

std::string HexHandle(const void* handle) {
  char text[32];
  std::snprintf(text, sizeof(text), "%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)));
  return text;
}

class RecordingPlugin : public TAbstractPlugin,
                        public messenger::ServerMessageRedirector,
                        public IMMCenterSubscriber {
 public:
  void Init(const RefPtr<IItem>& owner) override {
    TAbstractPlugin::Init(owner);
    Emit("plugin init");
  }
  void Bind() override { MMCSubscribe(RefPtr<IMMCenterSubscriber>(this)); }
  void Unbind() override {
    MMCUnsubscribe(this);
    Emit("plugin unbind");
  }
  void Done() override {
    TAbstractPlugin::Done();
    Emit("plugin done");
  }

  void OnMessageFromServer(std::int32_t code, const std::string& data) override {
    HWND center = nullptr;
    if (auto application = CurrentEmbeddedApplication()) center = application->GetMainCenterWindow();
    Emit("plugin command " + std::to_string(code) + " " + Hex(data) + " center=" + HexHandle(center));
  }
  void OnMessageFromServer(HWND, const std::wstring& receiver, std::int32_t code,
                           const std::string& data) override {
    Emit("plugin redirect " + std::string(receiver.begin(), receiver.end()) + " " +
         std::to_string(code) + " " + Hex(data));
  }

  // The model as the window code sees it: device and desktop counts, where the middle of the
  // first desktop monitor's physical width maps to, and the clone filters.
  void OnMMCenterUpdate(TMMCenterUpdateType reason) override {
    auto client = GlobalMonitorClient();
    if (!client) return;
    std::string line = "mmc " + std::to_string(reason) + " devices=" +
                       std::to_string(client->GetDeviceCount()) + " desktop=" +
                       std::to_string(client->GetDesktopMonitorCount());
    const TMonitors monitors = client->GetDesktopMonitors();
    const TRects physical = client->GetDesktopMonitorsPhysicalRects();
    if (!monitors.empty() && !physical.empty()) {
      POINT p{(physical[0].left + physical[0].right) / 2, physical[0].top};
      client->MapPhysicalToLogicalPoints(monitors[0], &p, 1);
      line += " mapped=" + std::to_string(p.x);
    }
    line += " keep=" + std::to_string(client->GetMonitorRects(true, cfmMakeEmpty).size()) +
            " skip=" + std::to_string(client->GetMonitorRects(true, cfmSkip).size());
    Emit(line);
  }
};

}  // namespace

void AddLibraryPlugins(TEmbeddedApplication& application) {
  AddStandardPlugins(application);
  application.AddPlugin(TAbstractPlugin::Create<RecordingPlugin>("Recorder"));
}

// The hook engine alone: rule texts give no window extenders here.
void RegisterLibraryItemClasses() {}

}  // namespace cadrelle::hook

extern "C" LONG WINAPI ProbeMessengerState() {
  auto client = cadrelle::messenger::MessengerClient::Current();
  return client ? client->GetState() : -2;
}

extern "C" DWORD WINAPI ProbeClientThreadId() {
  auto client = cadrelle::messenger::MessengerClient::Current();
  return client ? client->GetClientThreadId() : 0;
}

// The hooks of the thread: -2 without a hook list, -1 when the thread has no record; else the
// number of call-window-procedure hooks, plus 16 times the number of WinEvent hooks, plus 256
// when it has its unhook window.
extern "C" LONG WINAPI ProbeThreadHooks(DWORD threadId) {
  const auto list = cadrelle::hook::CurrentThreadHookList();
  if (!list) return -2;
  cadrelle::hook::TThreadLocalHookListItem record;
  if (!list->GetRecord(threadId, record)) return -1;
  LONG state = 0;
  for (HHOOK hook : record.LocalWindowsHook) state += hook ? 1 : 0;
  for (HWINEVENTHOOK hook : record.LocalWinEventHook) state += hook ? 16 : 0;
  if (record.UnhookWnd && ::IsWindow(record.UnhookWnd)) state += 256;
  return state;
}

// Whether the shared stubs of the thread hooks call the library (1) or only pass calls on (0).
extern "C" LONG WINAPI ProbeStubsActive() {
  const auto* record = cadrelle::hook::CurrentProcessStorage().stubState;
  return record && record->Active ? 1 : 0;
}

namespace {

// A subclassing of this library that ends at once: the window keeps the thunk as a forwarder,
// named in its thunk property.
struct ShortSubclass {
  std::unique_ptr<cadrelle::hook::TWHook> hook;
  void WndProc(HWND window, cadrelle::hook::WindowMessage& message) { hook->CallOldProc(window, message); }
};

}  // namespace

// Subclasses the window through this library's thunk pool and unhooks again; answers the
// thunk left in the window (nullptr on failure).
extern "C" void* WINAPI ProbeSubclassWindow(HWND window) {
  try {
    ShortSubclass subclass;
    subclass.hook = std::make_unique<cadrelle::hook::TWHook>(
        window, cadrelle::hook::BindWindowMethod<&ShortSubclass::WndProc>(&subclass));
    void* thunk = subclass.hook->NewWndProc();
    subclass.hook.reset();
    return thunk;
  } catch (...) {
    return nullptr;
  }
}

// The state of a thunk of this library's pool (0 free, 1 bound, 2 forwarding, 3 retired); -1
// for any other address.
extern "C" LONG WINAPI ProbeThunkState(void* thunk) {
  const auto state = cadrelle::hook::ProcessThunkPool().StateOf(thunk);
  return state ? static_cast<LONG>(*state) : -1;
}
