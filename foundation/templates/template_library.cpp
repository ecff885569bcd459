#include "foundation/templates/template_library.h"

#include "support/objects/class_registry.h"

namespace cadrelle {
namespace {

// Main thread only, as everything of the object model.
RefPtr<IBOMCollection> g_templateSet;
AutoExecRunner g_autoExecRunner = nullptr;

}  // namespace

void TBOMTemplateLibrary::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "Templates";
  elementTag_ = "Templates";
  contentItemType_ = "object";
  SetName("Templates");
  if (!g_templateSet) g_templateSet = GetContent();
}

void TBOMTemplateLibrary::AfterLoad(IHierStorage* storage) {
  TBOMObject::AfterLoad(storage);
  if (g_autoExecRunner) g_autoExecRunner(this);
}

void TBOMTemplateLibrary::Load(IHierStorage* storage) {
  const TemplateCopiesAtOnce atOnce;
  TBOMObject::Load(storage);
}

RefPtr<IBOMObject> FindTemplate(std::string_view name) {
  return g_templateSet ? g_templateSet->GetItemByName(name) : nullptr;
}

void ReleaseTemplateSet() { g_templateSet.reset(); }

void SetAutoExecRunner(AutoExecRunner runner) noexcept { g_autoExecRunner = runner; }
AutoExecRunner GetAutoExecRunner() noexcept { return g_autoExecRunner; }

void RegisterTemplateLibraryClass() {
  RegisterObjectClass(ClassRef<TBOMTemplateLibrary>, "Templates");
}

}  // namespace cadrelle
