// What the test build of the hook library with the window extension (extendprobe.dll) holds
// beside the hook engine: the standard plug-ins and a plug-in that reports the commands it
// receives ("probe command <code>": 33 once the process is registered with the center), the
// extension's rule-text types and the probe kinds. Reports go to the standard output of a
// process that asked for them (CADRELLE_PLUGIN_PROBE).
#include "extension/registration/extension_classes.h"
#include "extension/tests/helpers/probe_parts.h"
#include "hookengine/app/embedded_application.h"
#include "hookengine/app/standard_plugins.h"
#include "hookengine/deliverable/library_plugins.h"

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
