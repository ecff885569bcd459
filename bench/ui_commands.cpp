// The periodic command refresh at the size of a large window: 100 controls with 5 element
// commands each, every command watched by a listener as a button watches it. Figure: one
// UpdateCommands over the whole tree (the program runs it up to ten times a second). Baseline,
// measured in the same run: the same 500 element UpdateCommand calls made by hand from a flat
// list, without the tree walk, the listener suspension and the change checks.
#include <string>
#include <utility>
#include <vector>

#include "bench/harness.h"
#include "ui/core/commands/command_registration.h"
#include "ui/core/commands/element_command.h"
#include "ui/core/element/ui_element.h"

using namespace cadrelle;

namespace {

constexpr int kControls = 100;
constexpr int kCommands = 5;

std::string Numbered(const char* prefix, int number) {
  std::string text(prefix);
  text.append(std::to_string(number));
  return text;
}

// Enables every command it is asked about, as most controls do on most refreshes.
class TControl : public TUIElement {
 public:
  void UpdateCommand(IUICommand* command, IUIElement*) override {
    command->SetEnabled(true);
    command->SetHandled(-1);
  }
};

class Listener : public RefCounted<IUIElementSession> {
 public:
  void SessionParamChanged(std::string_view, const Value&) override { ++calls; }
  long calls = 0;
};

struct Window {
  RefPtr<TUIElement> root = TAbstractObject::Create<TUIElement>();
  std::vector<std::pair<RefPtr<IUIElement>, RefPtr<IUICommand>>> pairs;
  RefPtr<Listener> listener = MakeRef<Listener>();

  Window() {
    root->SetName("window");
    for (int i = 0; i < kControls; ++i) {
      auto control = TAbstractObject::Create<TControl>();
      control->SetName(Numbered("c", i));
      auto commands = CreateBOMObject("commands");
      control->GetChildren()->Add(commands);
      for (int k = 0; k < kCommands; ++k) {
        auto command = CreateBOMObject("uicontrolcommand", Numbered("cmd", k));
        commands->GetContent()->Add(command);
        pairs.emplace_back(RefPtr<IUIElement>(control.get()), command.Query<IUICommand>());
      }
      root->GetChildren()->Add(control);
    }
    root->Attach(nullptr);
    for (auto& [element, command] : pairs) command->AddSession(listener.get());
  }
  ~Window() {
    for (auto& [element, command] : pairs) command->RemoveSession(listener.get());
    root->Detach();
  }
};

}  // namespace

int main() {
  RegisterObjectModelClasses(ObjectModelHost::Config);
  RegisterUIElementClasses();
  RegisterCommandClasses();

  Window window;
  const long firstCalls = window.listener->calls;
  const bench::PairTimes refresh = bench::TimePair(
      [&](long n) {
        for (long i = 0; i < n; ++i) window.root->UpdateCommands();
      },
      [&](long n) {
        for (long i = 0; i < n; ++i)
          for (auto& [element, command] : window.pairs) element->UpdateCommand(command.get(), nullptr);
      });
  // The baseline is the 500 element calls by hand; no design target, the goal holds today's level
  // (docs/performance.md).
  bench::Report("UpdateCommands, 100 controls x 5 commands", 1 / refresh.subject, 1 / refresh.baseline,
                "refreshes", bench::AtLeast(0.12, 0.022));
  // Nothing changed, so no listener was told anything.
  return bench::ExitCode(window.listener->calls == firstCalls ? 0 : 1);
}
