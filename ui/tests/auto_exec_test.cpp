// A template library loaded from its document runs its "AutoExec" dataflows through the UI
// framework's runner, which the dataflow registration installs.
#include <gtest/gtest.h>

#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "ui/tests/ui_test_support.h"

namespace cadrelle {
namespace {

constexpr char kLibrary[] = R"(<Templates><content>
  <object name="ActionsPredefinedStructure"><content>
    <object name="ChangeProgramAffinity" system_cpu_mask="15"/>
  </content></object>
  <object name="WindowRulePredefinedStructure" process_cpu_mask="0"/>
  <object name="AutoExec"><content>
    <object name="WindowRule_CreateMessage_ProcessCPUMask" type="dataflow"
        SourceObject="../../ActionsPredefinedStructure/ChangeProgramAffinity"
        SourceParam="system_cpu_mask"
        TargetObject="../../WindowRulePredefinedStructure" TargetParam="process_cpu_mask"/>
  </content></object>
</content></Templates>)";

TEST(TemplateLibraryAutoExec, LoadingTheLibraryRunsItsDataflows) {
  testing::EnsureUIClasses();
  ReleaseTemplateSet();
  RefPtr<IBOMObject> library = CreateBOMObject("Templates");
  LoadBOMObjectFromText(library.get(), kLibrary);

  RefPtr<IBOMObject> target = FindTemplate("WindowRulePredefinedStructure");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->GetParamDef("process_cpu_mask", Value()).ToInt32(), 15);
  EXPECT_FALSE(library->FindByPath("AutoExec")->IsAttached());  // attached only while it ran

  // Nodes made from the template afterwards carry the copied value.
  RefPtr<IBOMObject> rule = CreateBOMObject("object", "Rule");
  LoadBOMObjectFromText(rule.get(), R"(<object template="WindowRulePredefinedStructure"/>)");
  EXPECT_EQ(rule->GetParamDef("process_cpu_mask", Value()).ToInt32(), 15);
  ReleaseTemplateSet();
}

}  // namespace
}  // namespace cadrelle
