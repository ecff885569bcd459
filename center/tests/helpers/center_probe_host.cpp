// The center program with probe plug-ins: the real start-up, run routine and application
// object, loading "center/tests/data/probe_center.ini" from the source folder, whose plug-ins
// are probes that report on standard output what the application asks of them, in order:
//   "attached <name>", "detached <name>", "before <name> <0|1>", "after <name> <0|1>",
//   "settings <name> <0|1>", "notify <name> <code> <data|->",
//   "fence <name> <wParam>" for the private message kProbeFenceMessage the test posts to the
//   handler window (posted messages keep their order: work posted before it has been done).
// The private message kProbeRestartMessage makes probe A ask the center to start over.
// A probe answers code 77 with its name as result and 1; probe A raises after reporting the
// broadcast 2 (a reload). The command line is the center's.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "center/core/center_interfaces.h"
#include "center/core/center_startup.h"
#include "center/core/handler_window_ids.h"
#include "foundation/objectmodel/bom_object.h"
#include "support/objects/class_registry.h"
#include "support/tests/helpers/line_io.h"
#include "support/tests/helpers/source_files.h"

using namespace cadrelle;
using namespace cadrelle::center;
using cadrelle::testing::Emit;

namespace {

constexpr UINT kProbeFenceMessage = WM_APP + 50;
constexpr UINT kProbeRestartMessage = WM_APP + 51;
constexpr std::int32_t kProbeAnswerCode = 77;
constexpr std::int32_t kConfigReloadedCode = 2;

class TProbePlugin : public TBOMObject,
                     public virtual ICCPlugin,
                     public virtual ICCMessageHandler,
                     public virtual ICCWindowMessageListener {
 public:
  bool IsEnabled() override { return true; }
  void SetEnabled(bool) override {}
  void BeforeConfigReload(bool reloadOptions) override { Report("before", reloadOptions); }
  void AfterConfigReload(bool reloadOptions) override { Report("after", reloadOptions); }
  void SettingsChanged(bool reloadConfig) override { Report("settings", reloadConfig); }
  void Log(std::string_view, const std::vector<std::string>&) override {}
  void ReadOption(std::string_view, const Value& defaultValue, Value& value) override { value = defaultValue; }
  void WriteOption(std::string_view, const Value&) override {}

  int Notify(std::int32_t code, const std::string& data, std::string& result, const RequestContext&) override {
    Emit("notify " + GetName() + " " + std::to_string(code) + " " + (data.empty() ? std::string("-") : data));
    // A subscriber that raises must cost only itself: A does so after every reload.
    if (code == kConfigReloadedCode && GetName() == "A") throw std::runtime_error("probe A failed");
    if (code != kProbeAnswerCode) return 0;
    result = GetName();
    return 1;
  }
  void ProcessDeferred(std::int32_t, const std::string&) override {}

  void WindowMessage(UINT message, WPARAM wParam, LPARAM, LRESULT&) override {
    if (message == kProbeFenceMessage) Emit("fence " + GetName() + " " + std::to_string(wParam));
    if (message == kProbeRestartMessage && GetName() == "A") AskForRestart();
  }

 protected:
  void SetOwner(IBOMObjectOwner* owner) override {
    TBOMObject::SetOwner(owner);
    RefPtr<IBOMObject> root = FindByPath("/");
    if (auto subscriptions = root.Query<ICCSubscriptions>()) subscriptions->Subscribe(RefPtr<ICCMessageHandler>(this));
    if (auto application = root.Query<ICCApplication>())
      application->AddWindowMessageListener(RefPtr<ICCWindowMessageListener>(this));
    Emit("attached " + GetName());
  }
  void ClearOwner() override {
    RefPtr<IBOMObject> root = FindByPath("/");
    if (auto subscriptions = root.Query<ICCSubscriptions>()) subscriptions->Unsubscribe(this);
    if (auto application = root.Query<ICCApplication>()) application->RemoveWindowMessageListener(this);
    Emit("detached " + GetName());
    TBOMObject::ClearOwner();
  }

 private:
  // What an application that wants to start over does: NeedToRestart on the root, then the
  // orderly close.
  void AskForRestart() {
    const RefPtr<IBOMObject> root = FindByPath("/");
    if (!root) return;
    if (root->HasParam("NeedToRestart"))
      root->SetParam("NeedToRestart", Value(true));
    else
      root->AddParam("NeedToRestart", Value(true), 0);
    if (auto application = root.Query<ICCApplication>())
      ::PostMessageW(application->GetHandlerWindow(), WM_COMMAND, kCommandClose, 0);
  }
  void Report(const char* what, bool flag) { Emit(std::string(what) + " " + GetName() + (flag ? " 1" : " 0")); }
};

}  // namespace

int main() {
  RegisterObjectClass(ClassRef<TProbePlugin>, "ProbePlugin");
  return RunCenterProgram(cadrelle::testing::SourcePath("center/tests/data/probe_center.ini"));
}
