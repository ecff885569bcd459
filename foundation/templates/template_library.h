#pragma once
// The template library: a node whose content items are the templates that other nodes name
// in their "template" attribute or link from their own code. The first library created in a
// process fixes the templates for the rest of the run (docs/persistence.md).
#include <string_view>

#include "foundation/objectmodel/bom_object.h"

namespace cadrelle {

class TBOMTemplateLibrary : public TBOMObject {
 protected:
  // Type and tag "Templates", content item type "object", name "Templates"; the first
  // library of the process lends its content as the process-wide template set.
  void Initialize() override;
  // Attaching the library attaches no template: templates never become Initialised, so a
  // change to a template raises no notification and sets no Modified anywhere.
  void AttachChildren() override {}
  void AttachContent() override {}
  void AfterAttach() override {}
  void DetachChildren() override {}
  void DetachContent() override {}
  // The base hook, then the dataflow items of "AutoExec" (through the installed runner).
  void AfterLoad(IHierStorage* storage) override;

 public:
  // Every template's copies of other templates' items are made as the library loads
  // (TemplateCopiesAtOnce): templates are read from anywhere, and a read never changes one.
  void Load(IHierStorage* storage) override;
};

// The template of that name (case ignored) in the process-wide set; null when none exists.
RefPtr<IBOMObject> FindTemplate(std::string_view name);
// Drops the process-wide set; the next library created fixes a new one (program end, tests).
void ReleaseTemplateSet();

// Runs the "AutoExec" dataflows of a library that has just loaded. The dataflows belong to the
// UI framework, which installs its runner when it registers its classes; without a runner a
// library loads without running them. Returns the number of dataflows run.
using AutoExecRunner = int (*)(IBOMObject* library);
void SetAutoExecRunner(AutoExecRunner runner) noexcept;
AutoExecRunner GetAutoExecRunner() noexcept;

// Registers "Templates"; RegisterObjectModelClasses calls it.
void RegisterTemplateLibraryClass();

}  // namespace cadrelle
