// The center and damaged documents: an element of a rules or options document that does not
// attach costs only itself, and the center's list of versioned objects hears of every object
// loaded with its own storage file. (The configuration program keeps the whole document, which
// it may save again, and keeps refusing it.)
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/rules/config_versions.h"
#include "model/rules/model_base.h"
#include "model/rules/model_consts.h"
#include "model/tests/option_objects.h"
#include "model/tests/rule_tree_support.h"
#include "support/objects/class_registry.h"

namespace cadrelle {
namespace {

#if defined(CADRELLE_MODEL_CENTER)

// An element that refuses to attach, or raises while attaching.
class TRefusingItem : public TModelBaseObject {
 protected:
  void SetOwner(IBOMObjectOwner* owner) override {
    TModelBaseObject::SetOwner(owner);
    if (HasParam("raise")) throw std::runtime_error("damaged element");
    attached_ = false;
  }
};

void EnsureDamagedClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    testing::EnsureRuleKinds();
    optionstest::EnsureOptionClasses();
    RegisterObjectClass(ClassRef<TRefusingItem>, "REFUSINGTESTITEM");
  });
}

std::vector<std::string> Names(const RefPtr<IBOMObject>& list) {
  std::vector<std::string> names;
  RefPtr<IBOMCollection> items = list ? list->GetContent() : nullptr;
  for (int i = 0; items && i < items->Count(); ++i) names.push_back(items->GetItemI(i)->GetName());
  return names;
}

TEST(DamagedDocuments, ABadElementCostsOnlyItself) {
  EnsureDamagedClasses();
  testing::TemplateScope templates;
  testing::MessageBoxRecorder boxes;
  RefPtr<IBOMObject> app = testing::LoadDocument(R"(<App>
    <Options template="OptionsPredefinedStructure">
      <content>
        <Options name="Broken" type="REFUSINGTESTITEM"/>
        <Options name="Registry" type="REGISTRYOPTIONS">
          <content><object name="Raising" type="REFUSINGTESTITEM" raise="1"/></content>
        </Options>
      </content>
    </Options>
    <BL>
      <window_rules>
        <content>
          <window_rule name="Good 1"/>
          <window_rule name="Refusing" type="REFUSINGTESTITEM"/>
          <window_rule name="Raising" type="REFUSINGTESTITEM" raise="1"/>
          <window_rule name="Good 2"/>
        </content>
      </window_rules>
    </BL></App>)");
  ASSERT_EQ(Names(app->FindByPath("BL/window_rules")),
            (std::vector<std::string>{"Good 1", "Refusing", "Raising", "Good 2"}));
  ASSERT_TRUE(app->FindByPath("Options/Registry/Raising"));

  app.Query<IBOMObjectSlave>()->Attach(nullptr);
  ASSERT_TRUE(app->IsAttached());
  EXPECT_EQ(Names(app->FindByPath("BL/window_rules")), (std::vector<std::string>{"Good 1", "Good 2"}));
  EXPECT_TRUE(app->FindByPath("BL/window_rules/Good 2")->IsAttached());
  EXPECT_FALSE(app->FindByPath("Options/Broken"));
  EXPECT_FALSE(app->FindByPath("Options/Registry/Raising"));
  EXPECT_TRUE(app->FindByPath("Options/Registry/TrayIcon")->IsAttached());
  EXPECT_TRUE(app->FindByPath("Options/General")->IsAttached());
  app.Query<IBOMObjectSlave>()->Detach();
}

TEST(DamagedDocuments, RefusedDefaultExclusionsTakeTheDefaultRuleAlongAndNothingElse) {
  EnsureDamagedClasses();
  testing::TemplateScope templates;
  testing::MessageBoxRecorder boxes;
  // The default rule without its exclusions would extend menus and tool tips: it goes whole.
  RefPtr<IBOMObject> app = testing::LoadDocument(R"(<App><BL>
      <window_rules><content><window_rule name="Kept"/></content></window_rules>
      <window_rule name="DefaultWindowRule" type="DEFAULTWINDOWRULE"><conditions type="-remove-"/><conditions
        type="DEFAULTWINDOWRULECONDITIONS"/></window_rule>
      <object name="SystemExclusions" type="SYSTEMEXCLUSIONS"
              ownstorage="\file=res:iniresource/SystemExclusions.ini"/></BL></App>)");
  app.Query<IBOMObjectSlave>()->Attach(nullptr);
  EXPECT_TRUE(app->IsAttached());
  EXPECT_EQ(boxes.Texts().size(), 1u);
  EXPECT_FALSE(app->FindByPath("BL/DefaultWindowRule"));
  EXPECT_TRUE(app->FindByPath("BL/window_rules/Kept")->IsAttached());
  EXPECT_EQ(app->FindByPath("BL/SystemExclusions/conditions")->GetContent()->Count(), 38);
  app.Query<IBOMObjectSlave>()->Detach();
}

class RecordingVersions : public RefCounted<ICCConfigVersions> {
 public:
  void RegisterVersionedObject(IBOMObject* object) override { names.push_back(object->GetName()); }
  bool NeedsUpgradeByName(std::string_view) override { return false; }
  bool NeedsUpgrade(IBOMObject*) override { return false; }
  std::vector<std::string> names;
};

TEST(DamagedDocuments, ObjectsWithTheirOwnFilesRegisterWithTheCenter) {
  EnsureDamagedClasses();
  testing::TemplateScope templates;
  auto versions = MakeRef<RecordingVersions>();
  PublishConfigVersions(versions);
  RefPtr<IBOMObject> app = testing::LoadDocument(R"(<App><BL>
      <object name="SystemExclusions" type="SYSTEMEXCLUSIONS"
              ownstorage="\file=res:iniresource/SystemExclusions.ini"/></BL></App>)");
  PublishConfigVersions(nullptr);
  // An object loads its file's root and then its referring element: both register it.
  ASSERT_FALSE(versions->names.empty());
  for (const std::string& name : versions->names) EXPECT_EQ(name, "SystemExclusions");
  EXPECT_EQ(app->FindByPath("BL/SystemExclusions")->GetParamDef("version", Value()).ToAnsi(), "8.15");

  // Without a published list nothing is told.
  const std::size_t before = versions->names.size();
  testing::LoadDocument(R"(<App><BL><object name="SystemExclusions" type="SYSTEMEXCLUSIONS"
      ownstorage="\file=res:iniresource/SystemExclusions.ini"/></BL></App>)");
  EXPECT_EQ(versions->names.size(), before);
}

#endif

}  // namespace
}  // namespace cadrelle
