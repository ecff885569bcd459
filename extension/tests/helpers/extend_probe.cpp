// What the test build of the hook library with the window extension (extendprobe.dll) holds
// beside the hook engine: the standard plug-ins and a plug-in that reports the commands it
// receives ("probe command <code>": 33 once the process is registered with the center), the
// extension's rule-text types and the probe kinds. Reports go to the standard output of a
// process that asked for them (CADRELLE_PLUGIN_PROBE). The export ProbeCaptionButtonRects gives the
// host program the screen rectangles of a window's caption buttons.
#include <cstdio>
#include <string>

#include "extension/captionbuttons/caption_button_contract.h"
#include "extension/extender/window_extender.h"
#include "extension/registration/extension_classes.h"
#include "extension/tests/helpers/probe_parts.h"
#include "hookengine/app/embedded_application.h"
#include "hookengine/app/standard_plugins.h"
#include "hookengine/deliverable/library_plugins.h"
#include "hookengine/dispatcher/process_hook.h"
#include "hookengine/framework/param_values.h"

namespace cadrelle::hook {
namespace {

class CommandProbe : public TAbstractPlugin {
 public:
  void OnMessageFromServer(std::int32_t code, const std::string&) override {
    probe::Report("command " + std::to_string(code));
  }
};

}  // namespace

void AddLibraryPlugins(TEmbeddedApplication& application) {
  AddStandardPlugins(application);
  application.AddPlugin(TAbstractPlugin::Create<CommandProbe>("CommandProbe"));
}

void RegisterLibraryItemClasses() {
  RegisterExtensionItemClasses();
  probe::RegisterProbeParts();
}

}  // namespace cadrelle::hook

// " <l> <t> <r> <b>" per visible button of the window's trigger "CaptionButtons", in agent order;
// the count of buttons. Called on the window's thread.
extern "C" int WINAPI ProbeCaptionButtonRects(HWND window, char* text, int size) {
  using namespace cadrelle::hook;
  std::string out;
  int count = 0;
  const cadrelle::RefPtr<IProcessHook> hook = CurrentProcessHook();
  const cadrelle::RefPtr<TWindowExtender> extender = hook ? hook->GetWindowExtender(window).Query<TWindowExtender>() : nullptr;
  const cadrelle::RefPtr<ITriggers> triggers = extender ? extender->GetTriggers() : nullptr;
  const cadrelle::RefPtr<ITrigger> trigger = triggers ? triggers->GetItems(cadrelle::ItemIndex("CaptionButtons")) : nullptr;
  const cadrelle::RefPtr<IAgents> agents = trigger ? trigger->GetAgents() : nullptr;
  for (int i = 0; agents && i < agents->Count(); ++i) {
    const cadrelle::RefPtr<IEACaptionButtonAgent> agent = agents->GetItems(cadrelle::ItemIndex(i)).Query<IEACaptionButtonAgent>();
    if (!agent || !ParamBool(agent->GetParamValue("visible", cadrelle::Value(true)), true)) continue;
    const RECT r = agent->GetScreenRect();
    char one[64];
    std::snprintf(one, sizeof one, " %ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
    out += one;
    ++count;
  }
  if (text && size > 0) std::snprintf(text, static_cast<std::size_t>(size), "%s", out.c_str());
  return count;
}
