// The center's test whether a loaded configuration is older than a converter of the
// configuration upgrade.
#include <gtest/gtest.h>

#include <mutex>

#include "center/core/versioned_objects.h"
#include "foundation/objectmodel/bom_object.h"
#include "foundation/templates/object_routines.h"
#include "support/objects/class_registry.h"

namespace cadrelle::center {
namespace {

RefPtr<IBOMObject> Load(const char* xml) {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!FindObjectClass("BOMOBJECT")) RegisterObjectModelClasses(ObjectModelHost::Center);
  });
  RefPtr<IBOMObject> root = CreateBOMObject("object", "App");
  LoadBOMObjectFromText(root.get(), xml);
  return root;
}

TEST(VersionedObjects, AnObjectNeedsTheUpgradeWhenAConverterForItIsNewer) {
  RefPtr<IBOMObject> app = Load(R"(<App><object name="BL" version="8.2"/><object name="Options"/>
      <object name="Other" version="9.0"/></App>)");
  struct Case {
    const char* converters;
    const char* object;
    bool needed;
  };
  const Case cases[] = {
      {R"(<object><content><object name="c" version="8.2.1" VersionObject="BL"/></content></object>)", "BL", true},
      {R"(<object><content><object name="c" version="8.2" VersionObject="BL"/></content></object>)", "BL", false},
      {R"(<object><content><object name="c" version="8.2 beta 1" VersionObject="bl"/></content></object>)", "BL", false},
      // Without a version an object counts as "3.0".
      {R"(<object><content><object name="c" version="3.1" VersionObject="Options"/></content></object>)", "Options", true},
      {R"(<object><content><object name="c" version="3.0" VersionObject="Options"/></content></object>)", "Options", false},
      // A converter for another object, for none that exists, or without a version does nothing.
      {R"(<object><content><object name="c" version="9.9" VersionObject="Options"/></content></object>)", "BL", false},
      {R"(<object><content><object name="c" version="9.9" VersionObject="Missing"/></content></object>)", "BL", false},
      {R"(<object><content><object name="c" VersionObject="BL"/></content></object>)", "BL", false},
      {R"(<object><content><object name="a" version="1.0" VersionObject="Other"/>
          <object name="b" version="9.5" VersionObject="Other"/></content></object>)", "Other", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.converters);
    RefPtr<IBOMObject> converters = Load(c.converters);
    EXPECT_EQ(NeedsUpgradeBy(*converters, *app, *app->FindByPath(c.object)), c.needed);
  }
}

TEST(VersionedObjects, AnObjectOfTheSameNameReplacesTheEntry) {
  RefPtr<IBOMObject> first = Load(R"(<App><object name="BL"/></App>)")->FindByPath("BL");
  RefPtr<IBOMObject> second = Load(R"(<App><object name="bl"/></App>)")->FindByPath("bl");
  VersionedObjects objects;
  objects.Register(first.get());
  objects.Register(second.get());
  EXPECT_EQ(objects.Snapshot().size(), 1u);
  EXPECT_EQ(objects.Find("BL"), second);
  objects.Clear();
  EXPECT_FALSE(objects.Find("BL"));
}

}  // namespace
}  // namespace cadrelle::center
