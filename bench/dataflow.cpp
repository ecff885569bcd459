// Dataflows at the size of a large form: 100 controls, each bound to its own param of one model
// element by a reader and a writer back. Figures: attaching the form (paths resolved, sessions
// registered, first flows) and one model change travelling reader -> control -> writer and
// settling. Baselines, measured in the same run: the same form without dataflows, and the two
// SetParam calls that the change amounts to, made by hand.
#include <string>
#include <vector>

#include "bench/harness.h"
#include "ui/core/dataflow/dataflow_registration.h"
#include "ui/core/element/ui_element.h"

using namespace cadrelle;

namespace {

constexpr int kControls = 100;

std::string Numbered(const char* prefix, int number) {
  std::string text(prefix);
  text.append(std::to_string(number));
  return text;
}

RefPtr<TUIElement> NewElement(const std::string& name) {
  auto e = TAbstractObject::Create<TUIElement>();
  e->SetName(name);
  return e;
}

struct Form {
  RefPtr<TUIElement> root = NewElement("root");
  RefPtr<TUIElement> model = NewElement("Model");
  std::vector<RefPtr<TUIElement>> controls;

  explicit Form(bool withFlows) {
    root->GetChildren()->Add(model);
    for (int i = 0; i < kControls; ++i) {
      const std::string param = Numbered("p", i);
      model->AddParam(param, Value(i), kParamPersistable);
      auto control = NewElement(Numbered("c", i));
      control->AddParam("Value", Value(0), kParamPersistable);
      if (withFlows) {
        auto readers = CreateBOMObject("readers", "");
        auto writers = CreateBOMObject("writers", "");
        readers->GetContent()->Add(
            CreateBOMObject("reader{SourceObject=/Model\\SourceParam=" + param +
                                "\\TargetParam=Value}",
                            "R"));
        writers->GetContent()->Add(
            CreateBOMObject("writer{TargetObject=/Model\\SourceParam=Value\\TargetParam=" +
                                param + "}",
                            "W"));
        control->GetChildren()->Add(readers);
        control->GetChildren()->Add(writers);
      }
      root->GetChildren()->Add(control);
      controls.push_back(control);
    }
    root->Attach(nullptr);
  }
  ~Form() { root->Detach(); }
};

}  // namespace

int main() {
  RegisterObjectModelClasses(ObjectModelHost::Config);
  RegisterDataflowClasses();

  const bench::PairTimes attach = bench::TimePair(
      [](long n) {
        for (long i = 0; i < n; ++i) Form form(true);
      },
      [](long n) {
        for (long i = 0; i < n; ++i) Form form(false);
      });
  // Goals hold today's levels (docs/performance.md); the guards lie a third below the lowest quick
  // levels seen under load (0.006 and 0.13).
  bench::Report("build+attach+detach form, 100 readers+writers", 1 / attach.subject, 1 / attach.baseline,
                "forms", bench::AtLeast(0.01, 0.002));

  Form bound(true), plain(false);
  int32_t counter = 1000;
  const bench::PairTimes change = bench::TimePair(
      [&](long n) {
        for (long i = 0; i < n; ++i)
          bound.model->SetParam(Numbered("p", static_cast<int>(i % kControls)), Value(++counter));
      },
      [&](long n) {
        for (long i = 0; i < n; ++i) {
          const int c = static_cast<int>(i % kControls);
          plain.model->SetParam(Numbered("p", c), Value(++counter));
          plain.controls[c]->SetParam("Value", Value(counter));
        }
      });
  bench::Report("model change through reader and writer", 1 / change.subject, 1 / change.baseline, "changes",
                bench::AtLeast(0.15, 0.043));
  const bool settled =
      bound.controls[0]->GetParamDef("Value", Value()).ToInt64() ==
      bound.model->GetParamDef("p0", Value()).ToInt64();
  return bench::ExitCode(settled ? 0 : 1);
}
