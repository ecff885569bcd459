// The shipped options template: the tree it builds, and (configuration program) a save of the
// user's differences to options.ini that leaves registry options out of the document.
#include <gtest/gtest.h>

#include <string>

#include "foundation/messages/declarations.h"
#include "foundation/registry/utf_registry.h"
#include "foundation/storage/hier_storage.h"
#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "model/options/registry_options.h"
#include "model/tests/option_objects.h"
#include "model/tests/options_test_support.h"
#include "support/tests/helpers/source_files.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "ui/core/element/ui_element_interfaces.h"
#endif

namespace cadrelle {
namespace {

// The shipped templates as the process's template set, for the test's lifetime.
struct ShippedTemplates {
  RefPtr<IBOMObject> library;
  ShippedTemplates() {
    optionstest::EnsureOptionClasses();
    ReleaseTemplateSet();
    library = CreateBOMObject("Templates");
    auto storage = OpenXMLFileStorage(testing::SourcePath("resources/iniresource/BL_Templates.ini"));
    if (library && storage) library.Query<IPersistObject>()->Load(storage.get());
  }
  ~ShippedTemplates() { ReleaseTemplateSet(); }
};

// An application whose options come from the template and options.ini.
struct TemplatedApp {
  RefPtr<IBOMObject> app = optionstest::MakeOption("object", "App");
  TemplatedApp() {
    LoadBOMObjectFromText(app.get(),
                          "<App><Options template=\"OptionsPredefinedStructure\" "
                          "ownstorage=\"\\file=options.ini\"/></App>");
    optionstest::AttachRoot(app);
  }
  RefPtr<IBOMObject> At(std::string_view path) { return app->FindByPath(path); }
};

TEST(OptionsTemplate, BuildsTheShippedTree) {
  ShippedTemplates templates;
  ASSERT_TRUE(FindTemplate("OptionsPredefinedStructure"));
  optionstest::ScratchFolder folder;
  SetConfigFolder(folder.path());
  {
    TemplatedApp t;
    ASSERT_TRUE(t.At("/Options"));
    EXPECT_EQ(t.At("/Options")->GetTypeName(), "Options");
    EXPECT_TRUE(t.At("/Options")->IsAttached());
    EXPECT_EQ(t.At("/Options/General")->GetTypeName(), "GENERALOPTIONS");
    EXPECT_EQ(t.At("/Options/HotKeys")->GetContent()->Count(), 5);
    EXPECT_EQ(t.At("/Options/HotKeys/RunConfigurator")->GetParamDef("hotkey", Value()).ToAnsi(),
              "Win+67");
    EXPECT_EQ(t.At("/Options/HotKeys/ToggleCenter")->GetParamDef("command_id", Value()).ToAnsi(),
              "1005");
    EXPECT_EQ(t.At("/Options/Mouse")->GetContent()->Count(), 5);
    EXPECT_EQ(
        t.At("/Options/Mouse/MinimizeToScreen_TitleBar")->GetParamDef("modifiers", Value()).ToInt32(),
        24);
    EXPECT_EQ(t.At("/Options/CaptionButtons/AltMinimize")->GetTypeName(),
              "CAPTIONBUTTONSOPTIONSITEM");

    auto key = [&](std::string_view path) {
      return t.At(path).Query<TRegistryOptionsItem>()->GetRegKey();
    };
    EXPECT_EQ(key("/Options/Registry/TrayIcon"), L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center");
    EXPECT_EQ(key("/Options/Registry/Language"), L"SOFTWARE\\Tarnwell\\Cadrelle");
    EXPECT_EQ(key("/Options/Registry/PluginsOptions/EventLogger/Enabled"),
              L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center\\Plugins\\EventLogger");
    EXPECT_EQ(key("/Options/Registry/PluginsOptions/LogConsoleWindow/window_position"),
              L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center\\Plugins\\LogConsoleWindow");
    EXPECT_EQ(key("/Options/ConsoleSupport/console_support"),
              L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center");
    EXPECT_EQ(t.At("/Options/Registry/PluginsOptions/PreviewService")->GetTypeName(),
              "PREVIEWSERVICEPLUGINOPTIONS");
    EXPECT_EQ(t.At("/Options/Registry/PluginsOptions/EventLogger/Enabled")->GetTypeName(),
              "PLUGINOPTIONS");
  }
  SetConfigFolder(L"");
}

#if defined(CADRELLE_MODEL_CONFIG)

// Keeps a registry value of the test prefix as it was.
struct RegistryValueGuard {
  std::wstring key, name;
  bool existed = false;
  int32_t value = 0;
  RegistryValueGuard(std::wstring k, std::wstring n) : key(std::move(k)), name(std::move(n)) {
    TUTFRegistry reg;
    if (reg.OpenKeyReadOnly(key) && reg.ValueExists(name)) {
      existed = true;
      value = reg.ReadInteger(name);
    }
  }
  ~RegistryValueGuard() {
    TUTFRegistry reg;
    if (!reg.OpenKey(key, true)) return;
    if (existed) reg.WriteInteger(name, value);
    else reg.DeleteValue(name);
  }
};

TEST(OptionsTemplate, SavesOnlyTheDifferenceAndKeepsRegistryValuesOut) {
  ShippedTemplates templates;
  optionstest::ScratchFolder folder;
  SetConfigFolder(folder.path());
  const std::wstring centerKey = L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center";
  RegistryValueGuard guard(centerKey, L"TrayIcon");
  {
    TemplatedApp t;
    auto options = t.At("/Options").Query<IUIElement>();
    auto update = optionstest::MakeCommand("SaveOptions");
    options->UpdateCommand(update.get(), options.get());
    EXPECT_FALSE(update->GetEnabled());
    t.At("/Options/General")->SetParam("enable_rule_settings", Value(false));
    update = optionstest::MakeCommand("SaveOptions");
    options->UpdateCommand(update.get(), options.get());
    EXPECT_TRUE(update->GetEnabled());
    EXPECT_EQ(update->GetHandled(), -1);
    t.At("/Options/Registry/TrayIcon")->SetParam("ParamValue", Value(false));
    t.At("/Options/HotKeys/AltMinimize")->SetParam("hotkey", Value("Win+191"));
    auto command = optionstest::MakeCommand("SaveOptions", {{"no_center_notify", Value("-1")}});
    t.At("/Options").Query<IUIElement>()->ExecuteCommand(command.get(), nullptr);
    EXPECT_EQ(command->GetParamDef("reload_flags", Value()), Value(3));
    EXPECT_FALSE(t.At("/Options")->IsModified());
  }
  const std::string document = optionstest::ReadFileBytes(folder.path() + L"options.ini");
  EXPECT_NE(document.find("enable_rule_settings"), std::string::npos) << document;
  EXPECT_NE(document.find("Win+191"), std::string::npos) << document;
  EXPECT_EQ(document.find("TrayIcon"), std::string::npos) << document;
  EXPECT_EQ(document.find("ParamValue"), std::string::npos) << document;
  EXPECT_EQ(document.find("Win+72"), std::string::npos) << document;  // unchanged items
  TUTFRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(centerKey));
  EXPECT_FALSE(reg.ReadBool(L"TrayIcon"));

  // The next start reads the differences back over the template.
  TemplatedApp again;
  EXPECT_EQ(again.At("/Options/General")->GetParamDef("enable_rule_settings", Value()).ToBool(),
            false);
  EXPECT_EQ(again.At("/Options/HotKeys/AltMinimize")->GetParamDef("hotkey", Value()).ToAnsi(),
            "Win+191");
  EXPECT_EQ(again.At("/Options/Registry/TrayIcon")->GetParamDef("ParamValue", Value()),
            Value(false));
  SetConfigFolder(L"");
}

#endif

}  // namespace
}  // namespace cadrelle
