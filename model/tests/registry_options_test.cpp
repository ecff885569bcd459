// Registry option items in an options tree, against the real registry of the test prefix:
// reading when attached, writing on change (center) or on save (configuration program).
#include <gtest/gtest.h>

#include <string>

#include "foundation/messages/declarations.h"
#include "foundation/registry/utf_registry.h"
#include "model/options/registry_options.h"
#include "model/tests/option_objects.h"
#include "model/tests/options_test_support.h"
#include "support/text/encoding.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "ui/core/element/ui_element_interfaces.h"
#endif

namespace cadrelle {
namespace {

using optionstest::AddItem;
using optionstest::AttachRoot;
using optionstest::MakeOption;

// "/Options/Registry" with items whose values live in a scratch key.
struct RegistryTree {
  optionstest::ScratchKey key;
  optionstest::ScratchFolder folder;
  optionstest::OptionsApp tree = optionstest::MakeOptionsApp();
  RefPtr<IBOMObject> root = tree.app;
  RefPtr<IBOMObject> registry = AddItem(tree.options, MakeOption("REGISTRYOPTIONS", "Registry"));
  TUTFRegistry reg;

  RegistryTree() {
    SetConfigFolder(folder.path());
    reg.OpenKey(key.path(), true);
  }
  ~RegistryTree() { SetConfigFolder(L""); }

  RefPtr<IBOMObject> Item(std::string_view name, std::string_view type, Value defaultValue) {
    return AddItem(registry, MakeOption("REGISTRYOPTIONSITEM", name,
                                        {{"ParamType", Value(type)},
                                         {"ParamValue", defaultValue},
                                         {"RegKey", Value(WideToAnsi(key.path()))}}));
  }
  static Value ValueOf(const RefPtr<IBOMObject>& item) {
    return item->GetParamDef("ParamValue", Value());
  }
};

TEST(RegistryOptions, AttachedItemsReadTheRegistryOrKeepTheirDefaults) {
  RegistryTree tree;
  tree.reg.WriteBool(L"TrayIcon", false);
  tree.reg.WriteString(L"Language", L"de");
  tree.reg.WriteString(L"HideWhenTargeting", L"1");  // a Bool stored as text is ignored
  tree.reg.WriteString(L"Long", L"@RegistryRedirection\\Long.ini");
  CreateDirectoryW((tree.folder.path() + L"RegistryRedirection").c_str(), nullptr);
  optionstest::WriteFileBytes(tree.folder.path() + L"RegistryRedirection\\Long.ini",
                              "line one\r\nline two\r\n");

  auto tray = tree.Item("TrayIcon", "Bool", Value(true));
  auto language = tree.Item("Language", "String", Value("en"));
  auto hide = tree.Item("HideWhenTargeting", "Bool", Value(true));
  auto interval = tree.Item("AutoUpdateInterval", "Integer", Value(30));
  auto longText = tree.Item("Long", "String", Value(""));
  auto untyped = tree.Item("NoType", "", Value("kept"));
  EXPECT_EQ(RegistryTree::ValueOf(tray), Value(true));  // nothing read before attaching

  AttachRoot(tree.root);
  ASSERT_TRUE(tree.root->IsAttached());
  EXPECT_EQ(RegistryTree::ValueOf(tray), Value(false));
  EXPECT_EQ(RegistryTree::ValueOf(language), Value(std::wstring(L"de")));
  EXPECT_EQ(RegistryTree::ValueOf(hide), Value(true));
  EXPECT_EQ(RegistryTree::ValueOf(interval), Value(30));
  EXPECT_EQ(RegistryTree::ValueOf(longText), Value(std::wstring(L"line one\r\nline two")));
  EXPECT_EQ(RegistryTree::ValueOf(untyped), Value("kept"));
  // Reading is no edit.
  EXPECT_FALSE(tray->IsModified());
  EXPECT_FALSE(tree.root->IsModified());
}

TEST(RegistryOptions, PluginOptionsLiveUnderTheirGroupsKey) {
  RegistryTree tree;
  auto plugins = AddItem(tree.registry, MakeOption("PLUGINSOPTIONS", "PluginsOptions"));
  auto group = AddItem(plugins, MakeOption("PLUGINOPTIONS", "EventLogger"));
  auto enabled = AddItem(group, MakeOption("PLUGINOPTIONS", "Enabled"));
  auto elsewhere = AddItem(group, MakeOption("PLUGINOPTIONS", "Moved",
                                             {{"RegKey", Value("SOFTWARE\\Other")}}));
  AttachRoot(tree.root);
  EXPECT_EQ(enabled.Query<TRegistryOptionsItem>()->GetRegKey(),
            L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center\\Plugins\\EventLogger");
  EXPECT_EQ(elsewhere.Query<TRegistryOptionsItem>()->GetRegKey(), L"SOFTWARE\\Other");
  EXPECT_EQ(tree.Item("Default", "Bool", Value(true)).Query<TRegistryOptionsItem>()->GetRegKey(),
            tree.key.path());
  auto plain = MakeOption("REGISTRYOPTIONSITEM", "x").Query<TRegistryOptionsItem>();
  EXPECT_EQ(plain->GetRegKey(), L"SOFTWARE\\Tarnwell\\Cadrelle");
  EXPECT_EQ(group->GetContent()->GetItemI(0)->GetTypeName(), "PLUGINOPTIONS");
}

#if defined(CADRELLE_MODEL_CENTER)

TEST(RegistryOptions, CenterWritesEveryChangeAtOnce) {
  RegistryTree tree;
  auto tray = tree.Item("TrayIcon", "Bool", Value(true));
  auto language = tree.Item("Language", "String", Value("en"));
  auto stamp = tree.Item("LastCheck", "DateTime", Value::Date(0));
  auto detached = MakeOption("REGISTRYOPTIONSITEM", "Detached",
                             {{"ParamType", Value("Integer")},
                              {"RegKey", Value(WideToAnsi(tree.key.path()))}});
  AttachRoot(tree.root);

  tray->SetParam("ParamValue", Value(false));
  EXPECT_FALSE(tree.reg.ReadBool(L"TrayIcon"));
  language->SetParam("ParamValue", Value("fr"));
  EXPECT_EQ(tree.reg.ReadString(L"Language"), L"fr");
  stamp->SetParam("ParamValue", Value::Date(45123.5));
  EXPECT_EQ(tree.reg.ReadDateTime(L"LastCheck"), 45123.5);
  // An empty value, or an item not in a tree, writes nothing.
  language->SetParam("ParamValue", Value());
  EXPECT_EQ(tree.reg.ReadString(L"Language"), L"fr");
  detached->SetParam("ParamValue", Value(5));
  EXPECT_FALSE(tree.reg.ValueExists(L"Detached"));
}

TEST(RegistryOptions, CenterPluginOptionsReadTheRegistryWhenAsked) {
  RegistryTree tree;
  const std::string keyText = WideToAnsi(tree.key.path());
  auto group = AddItem(tree.registry, MakeOption("PLUGINOPTIONS", "Group"));
  auto once = AddItem(group, MakeOption("PLUGINOPTIONS", "Once",
                                        {{"ParamType", Value("Integer")},
                                         {"ParamValue", Value(0)},
                                         {"RegKey", Value(keyText)}}));
  auto always = AddItem(group, MakeOption("PLUGINOPTIONS", "Always",
                                          {{"ParamType", Value("Integer")},
                                           {"ParamValue", Value(0)},
                                           {"RegKey", Value(keyText)}}));
  always->SetParam("force_update", Value(true));
  tree.reg.WriteInteger(L"Once", 1);
  tree.reg.WriteInteger(L"Always", 1);
  AttachRoot(tree.root);

  tree.reg.WriteInteger(L"Once", 2);
  tree.reg.WriteInteger(L"Always", 2);
  EXPECT_EQ(once->GetParamDef("ParamValue", Value()), Value(2));  // first read after attach
  EXPECT_EQ(always->GetParamDef("ParamValue", Value()), Value(2));
  tree.reg.WriteInteger(L"Once", 3);
  tree.reg.WriteInteger(L"Always", 3);
  EXPECT_EQ(once->GetParamDef("ParamValue", Value()), Value(2));
  EXPECT_EQ(always->GetParamDef("ParamValue", Value()), Value(3));
}

#else

TEST(RegistryOptions, ConfigWritesAtSaveOrAtOnceWithForceUpdate) {
  RegistryTree tree;
  auto tray = tree.Item("TrayIcon", "Bool", Value(true));
  auto window = tree.Item("window_position", "String", Value("100,100,700,500"));
  window->AddParam("force_update", Value(true), 0);
  tree.reg.WriteBool(L"TrayIcon", true);
  AttachRoot(tree.root);

  tray->SetParam("ParamValue", Value(false));
  EXPECT_TRUE(tree.reg.ReadBool(L"TrayIcon"));
  EXPECT_TRUE(tray->IsModified());
  EXPECT_TRUE(tree.registry->IsModified());
  window->SetParam("ParamValue", Value("1,2,3,4"));
  EXPECT_EQ(tree.reg.ReadString(L"window_position"), L"1,2,3,4");

  tray.Query<TRegistryOptionsItem>()->SaveToRegistry();
  EXPECT_FALSE(tree.reg.ReadBool(L"TrayIcon"));
}

TEST(RegistryOptions, ConfigForceReloadIsRaisedByAChangeAndTakenBackBySaving) {
  RegistryTree tree;
  auto language = tree.Item("Language", "String", Value("en"));
  language->AddParam("force_reload", Value(true), 0);
  AttachRoot(tree.root);
  EXPECT_FALSE(tree.registry->GetParamDef("force_reload", Value(false)).ToBool());
  language->SetParam("ParamValue", Value("de"));
  EXPECT_TRUE(tree.registry->GetParamDef("force_reload", Value(false)).ToBool());
  EXPECT_FALSE(tree.registry->IsParamPersistable("force_reload"));
  language.Query<TRegistryOptionsItem>()->SaveToRegistry();
  EXPECT_FALSE(tree.registry->GetParamDef("force_reload", Value(true)).ToBool());
  EXPECT_EQ(tree.reg.ReadString(L"Language"), L"de");
}

TEST(RegistryOptions, ConfigItemsCanKeepTheirChangesToThemselves) {
  RegistryTree tree;
  auto quiet = tree.Item("Quiet", "Integer", Value(1));
  quiet->AddParam("NotifyAboutChanges", Value(false), 0);
  AttachRoot(tree.root);
  quiet->SetParam("ParamValue", Value(2));
  EXPECT_TRUE(quiet->IsModified());
  EXPECT_FALSE(tree.registry->IsModified());
}

TEST(RegistryOptions, SystemParameterItems) {
  RegistryTree tree;
  // SPI_GETBEEP / SPI_SETBEEP.
  auto beep = AddItem(tree.registry, MakeOption("SPIOPTIONS", "Beep",
                                                {{"SPIReadAction", Value("1")},
                                                 {"SPIWriteAction", Value("2")},
                                                 {"ParamValue", Value(77)}}));
  auto inert = AddItem(tree.registry, MakeOption("SPIOPTIONS", "Inert",
                                                 {{"SPIReadAction", Value("1")},
                                                  {"SPIWriteAction", Value("")},
                                                  {"ParamValue", Value(77)}}));
  AttachRoot(tree.root);
  // The inert item neither reads nor keeps its list from attaching.
  EXPECT_TRUE(tree.registry->IsAttached());
  EXPECT_EQ(inert->GetParamDef("ParamValue", Value()), Value(77));
  BOOL system = FALSE;
  SystemParametersInfoA(SPI_GETBEEP, 0, &system, 0);
  EXPECT_EQ(beep->GetParamDef("ParamValue", Value()), Value(system ? 1 : 0));

  // A settings change of its own write action makes it read again.
  beep->SetParam("ParamValue", Value(77));
  auto other = optionstest::MakeCommand("SystemSettingsChanged", {{"SPIWriteAction", Value(99)}});
  tree.registry.Query<IUIElement>()->ExecuteCommand(other.get(), nullptr);
  EXPECT_EQ(beep->GetParamDef("ParamValue", Value()), Value(77));
  auto own = optionstest::MakeCommand("SystemSettingsChanged", {{"SPIWriteAction", Value(2)}});
  tree.registry.Query<IUIElement>()->ExecuteCommand(own.get(), nullptr);
  EXPECT_EQ(beep->GetParamDef("ParamValue", Value()), Value(system ? 1 : 0));

  EXPECT_EQ(ParseActionList("3, x,17"), (std::vector<int>{3, 0, 17}));
  EXPECT_TRUE(ParseActionList("").empty());
}

#endif

}  // namespace
}  // namespace cadrelle
