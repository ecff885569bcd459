// The shipped converter document over configurations that older versions wrote: the
// application tree of the programs ("center.ini" with the real templates) loading old
// "WindowRules.ini" and "options.ini" files, upgraded, upgraded again, saved and reloaded.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <map>

#include "foundation/base/registry_routines.h"
#include "foundation/messages/declarations.h"
#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "model/options/upgrade/config_upgrade.h"
#include "model/options/upgrade/upgrade_registration.h"
#include "model/rules/param_values.h"
#include "model/tests/option_objects.h"
#include "model/tests/options_test_support.h"
#include "model/tests/rule_tree_support.h"
#include "support/objects/class_registry.h"
#include "support/tests/helpers/source_files.h"
#include "support/text/crc32.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

void WriteFile(const std::wstring& path, const std::string& text) {
  std::ofstream out(WideToAnsi(path), std::ios::binary);
  out << text;
}

// The key CopyToRegistryRule writes without a language manager (the macro stays as it is).
constexpr wchar_t kUnexpandedProductKey[] = L"SOFTWARE\\Tarnwell\\%appname%";
constexpr wchar_t kUnexpandedCenterKey[] = L"SOFTWARE\\Tarnwell\\%appname%\\Command Center";

// Rules with all their children as an older version saved them: the default rule's and one
// rule's caption buttons with the old skin and old button order, custom buttons, a rule
// without own caption-button settings, hot keys.
std::string OldRules(const std::string& version) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<BL version=")" + version + R"(">
  <DefaultWindowRule>
    <triggers><content>
      <trigger name="CaptionButtons" skin="Office2007" buttons_shift="2">
        <agents><content>
          <agent name="AltMinimize" item_index="1"/>
          <agent name="RuleSettings" item_index="0"/>
          <agent name="MyButton" type="CAPTIONBUTTONAGENT" Custom="-1" action_name="RunMode" item_index="2" Enabled="-1"/>
        </content></agents>
      </trigger>
    </content></triggers>
  </DefaultWindowRule>
  <window_rules type="WINDOWRULES">
    <content>
      <window_rule name="Notepad" Enabled="-1" description="notes" author="me">
        <conditions><content>
          <condition name="DefaultCondition" Enabled="-1"><criterions><content>
            <criterion name="WINDOWCLASSNAMECRITERION" type="WINDOWCLASSNAMECRITERION" Enabled="-1" criterion_text="Notepad"/>
            <criterion name="WINDOWFILENAMECRITERION" type="WINDOWFILENAMECRITERION" Enabled="0" criterion_text=""/>
            <criterion name="WINDOWCAPTIONCRITERION" type="WINDOWCAPTIONCRITERION" Enabled="-1" criterion_text="Untitled" exact_search="0"/>
          </content></criterions></condition>
        </content></conditions>
        <triggers><content>
          <trigger name="CaptionButtons" skin="Office2007" toggle_button="-1">
            <agents><content>
              <agent name="AltMinimize" item_index="1" minimize_mode="edge"/>
              <agent name="RuleSettings" item_index="0"/>
              <agent name="Custom1" type="CAPTIONBUTTONAGENT" Custom="-1" action_name="AltMinimize" item_index="2" Enabled="-1"/>
            </content></agents>
          </trigger>
          <trigger name="MinimizeMessage"><agents><content><agent name="AltMinimize" Enabled="-1"/></content></agents></trigger>
        </content></triggers>
        <actions><content><action name="AltMinimize" use_large_icon="-1"/></content></actions>
      </window_rule>
      <window_rule name="Writer" Enabled="-1" description="">
        <conditions><content>
          <condition name="DefaultCondition" Enabled="-1"><criterions><content>
            <criterion name="WINDOWCLASSNAMECRITERION" type="WINDOWCLASSNAMECRITERION" Enabled="0" criterion_text=""/>
            <criterion name="WINDOWFILENAMECRITERION" type="WINDOWFILENAMECRITERION" Enabled="-1" criterion_text="*\WRITE.EXE"/>
            <criterion name="WINDOWCAPTIONCRITERION" type="WINDOWCAPTIONCRITERION" Enabled="0" criterion_text="" exact_search="-1"/>
          </content></criterions></condition>
        </content></conditions>
        <triggers><content>
          <trigger name="CaptionButtons" skin="Office2007_Black"/>
        </content></triggers>
      </window_rule>
    </content>
  </window_rules>
</BL>
)";
}

std::string OldOptions(const std::string& version) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<Options version=")" + version + R"(">
  <content>
    <Options name="General" enable_rule_settings_button="0" force_ea_in_program_folder="0"/>
    <Options name="CaptionButtons">
      <content>
        <object name="AltMinimize" item_index="0"/>
        <object name="RuleSettings" item_index="1"/>
      </content>
    </Options>
    <Options name="HotKeys">
      <content>
        <object name="StartCenter" Enabled="-1" hotkey="Ctrl+Alt+83"/>
        <object name="StopCenter" Enabled="0" hotkey="Ctrl+Alt+84"/>
        <object name="MyHotKey" Custom="-1" action_name="SendMinimizeMessage" hotkey="Win+77" Enabled="-1"/>
        <object name="Fade" Custom="-1" action_name="Transparency" hotkey="" Enabled="-1"/>
      </content>
    </Options>
  </content>
</Options>
)";
}

// Every param of every object below the node: "path#param" -> text.
using Dump = std::map<std::string, std::string>;
void DumpTree(IBOMObject& node, const std::string& path, Dump& dump, int depth = 0) {
  if (depth > 64) return;
  for (const std::string& param : node.GetParamNames(0, 0)) dump[path + "#" + param] = ParamText(node, param);
  for (RefPtr<IBOMCollection> list : {node.GetChildren(), node.GetContent()})
    for (int i = 0; list && i < list->Count(); ++i)
      if (RefPtr<IBOMObject> item = list->GetItemI(i)) DumpTree(*item, path + "/" + item->GetName(), dump, depth + 1);
}

Dump DumpOf(IBOMObject& app) {
  Dump dump;
  for (const char* tree : {"BL", "Options"})
    if (RefPtr<IBOMObject> node = app.FindByPath(tree)) DumpTree(*node, tree, dump);
  return dump;
}

// What differs between the two dumps, as "key: before -> after" lines.
std::string Difference(const Dump& before, const Dump& after) {
  std::string text;
  for (const auto& [key, value] : before) {
    auto it = after.find(key);
    if (it == after.end()) text += key + ": " + value + " -> (gone)\n";
    else if (it->second != value) text += key + ": " + value + " -> " + it->second + "\n";
  }
  for (const auto& [key, value] : after)
    if (!before.count(key)) text += key + ": (new) -> " + value + "\n";
  return text;
}

class UpgradedDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    optionstest::EnsureOptionClasses();
    testing::EnsureRuleKinds();
    if (!FindObjectClass("ConfigConverter")) RegisterConfigUpgradeClasses();
    ReleaseTemplateSet();
    savedFolder_ = ConfigFolder();
    SetConfigFolder(folder_.path());
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kUnexpandedProductKey);
  }
  void TearDown() override {
    app_ = nullptr;
    ReleaseTemplateSet();
    SetConfigFolder(savedFolder_);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kUnexpandedProductKey);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, kUnexpandedProductKey);
  }

  // The programs' application tree over the configuration folder.
  RefPtr<IBOMObject> LoadApp() {
    ReleaseTemplateSet();
    RefPtr<IBOMObject> app = CreateBOMObject("object", "App");
    LoadBOMObjectFromText(app.get(), testing::ReadSourceFile("resources/iniresource/center.ini"));
    return app;
  }

  bool AnythingLeftToUpgrade(IBOMObject& app) {
    RefPtr<IBOMObject> rules = GetConfigUpgradeRules();
    bool left = false;
    for (int i = 0; rules && !rules->IsContentEmpty() && i < rules->GetContent()->Count(); ++i)
      for (const char* tree : {"BL", "Options"})
        left = left || ConverterIsNewer(*rules->GetContent()->GetItemI(i), app, *app.FindByPath(tree));
    FreeConfigUpgradeRules();
    return left;
  }

  optionstest::ScratchFolder folder_;
  std::wstring savedFolder_;
  RefPtr<IBOMObject> app_;
};

class ConfigUpgradeDocuments : public UpgradedDocumentsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConfigUpgradeDocuments, OnlyTheConvertersEffectsChange) {
  const std::string version = GetParam();
  const auto older = [&](const char* than) {
    return *PackedVersionText(version) < *PackedVersionText(than);
  };
  WriteFile(folder_.path() + L"WindowRules.ini", OldRules(version));
  WriteFile(folder_.path() + L"options.ini", OldOptions(version));
  app_ = LoadApp();
  ASSERT_NE(app_->FindByPath("BL/window_rules/Notepad/triggers/CaptionButtons/agents/Custom1"), nullptr);
  ASSERT_NE(app_->FindByPath("Options/HotKeys/Fade"), nullptr);
  EXPECT_EQ(ParamText(*app_->FindByPath("BL"), "version"), version);
  const Dump before = DumpOf(*app_);

  UpgradeConfiguration(app_.get());
  const Dump after = DumpOf(*app_);

  // What the converters of each version do to these documents; everything else stays.
  Dump expected = before;
  const auto set = [&](const std::string& key, const std::string& value) { expected[key] = value; };
  set("BL#version", "8.2.1");
  set("Options#version", "8.2.1");
  const std::string defaultButtons = "BL/DefaultWindowRule/triggers/CaptionButtons";
  const std::string notepadButtons = "BL/window_rules/Notepad/triggers/CaptionButtons";
  const std::string writerButtons = "BL/window_rules/Writer/triggers/CaptionButtons";
  if (older("6.3")) {
    for (const std::string& trigger : {defaultButtons, notepadButtons}) {
      set(trigger + "#skin", "Office2007_Blue");
      set(trigger + "#use_default_skin", "0");
    }
  }
  if (older("6.4")) {
    for (auto it = expected.begin(); it != expected.end();)
      it = (it->first.starts_with("Options/HotKeys/StartCenter") || it->first.starts_with("Options/HotKeys/StopCenter"))
               ? expected.erase(it)
               : std::next(it);
  }
  if (older("6.7")) set("Options/Registry/force_ea_in_program_folder#ParamValue", "0");
  for (const std::string& trigger : {defaultButtons, notepadButtons, writerButtons}) {
    if (older("7.1")) {
      set(trigger + "/agents/AltMinimize#item_index", "0");
      set(trigger + "/agents/RuleSettings#item_index", "1");
    }
    if (older("8.2")) set(trigger + "/agents/RuleSettings#Enabled", "0");
  }
  const auto custom = [&](const std::string& item, const std::string& operation) {
    set(item + "#action_kind", "concrete");
    set(item + "#operation_name", operation);
    set(item + "#transient", "-1");
  };
  custom(defaultButtons + "/agents/MyButton", "RUNMODE");
  custom(notepadButtons + "/agents/Custom1", "ALTMINIMIZEON");
  custom("Options/HotKeys/MyHotKey", "SENDMINIMIZEMESSAGE");
  custom("Options/HotKeys/Fade", "TRANSPARENCY");
  set("Options/HotKeys/Fade#level", "1");
  set("Options/HotKeys/Fade#Enabled", "0");

  EXPECT_EQ(Difference(expected, after), "") << "converter effects from " << version;

  bool forceEa = true;
  EXPECT_EQ(RegistryReadBool(HKEY_CURRENT_USER, kUnexpandedCenterKey, L"force_ea_in_program_folder", forceEa),
            older("6.7"));
  if (older("6.7")) {
    EXPECT_FALSE(forceEa);
  }

  EXPECT_FALSE(AnythingLeftToUpgrade(*app_));
  UpgradeConfiguration(app_.get());
  EXPECT_EQ(Difference(after, DumpOf(*app_)), "") << "a second run";

  for (const char* tree : {"BL", "Options"}) app_->FindByPath(tree).Query<IPersistObject>()->Save(nullptr);
  app_ = LoadApp();
  Dump reloaded = DumpOf(*app_);
  Dump saved = after;
  // Registry options keep their values in the registry, which attaching reads; the documents
  // hold only their place.
  for (Dump* dump : {&reloaded, &saved})
    for (auto it = dump->begin(); it != dump->end();)
      it = it->first.starts_with("Options/Registry/") ? dump->erase(it) : std::next(it);
  EXPECT_EQ(Difference(saved, reloaded), "") << "saved and reloaded";
  EXPECT_FALSE(AnythingLeftToUpgrade(*app_));
  UpgradeConfiguration(app_.get());
  EXPECT_EQ(Difference(reloaded, [&] {
              Dump d = DumpOf(*app_);
              for (auto it = d.begin(); it != d.end();) it = it->first.starts_with("Options/Registry/") ? d.erase(it) : std::next(it);
              return d;
            }()),
            "");
}

INSTANTIATE_TEST_SUITE_P(Versions, ConfigUpgradeDocuments, ::testing::Values("3.0", "6.2", "7.0", "8.2"));

// The files the programs save after the upgrade, byte for byte: the dumps above compare params
// by name, so a change of order, flags or an element written differently passes them. The
// figures were taken from the upgrade as it stood before its rules were made cheaper to run;
// a change that means to alter the saved documents updates them with its reason.
struct SavedUpgrade {
  const char* version;
  std::size_t rulesLength;
  std::uint32_t rulesCrc;
  std::size_t optionsLength;
  std::uint32_t optionsCrc;
  // The whole upgraded tree in memory (OrderedTree): what the saves leave out as the
  // templates' values.
  std::size_t treeLength;
  std::uint32_t treeCrc;
};

// Every node below the node in list order, with its type, modified state and each param in
// the order it holds them, with flags: a line a node and a param.
void OrderedTree(IBOMObject& node, const std::string& path, std::string& text, int depth = 0) {
  if (depth > 64) return;
  text += path + " " + node.GetTypeName() + (node.IsModified() ? " modified\n" : "\n");
  for (const std::string& param : node.GetParamNames(0, 0))
    text += "  " + param + "/" + std::to_string(node.GetParamFlags(param)) + "=" + ParamText(node, param) + "\n";
  for (RefPtr<IBOMCollection> list : {node.GetChildren(), node.GetContent()})
    for (int i = 0; list && i < list->Count(); ++i)
      if (RefPtr<IBOMObject> item = list->GetItemI(i)) OrderedTree(*item, path + "/" + item->GetName(), text, depth + 1);
}

using ConfigUpgradeSavedFiles = UpgradedDocumentsTest;

TEST_F(ConfigUpgradeSavedFiles, AreTheFilesTheUpgradeWroteBefore) {
  // The two builds' classes hold different params (docs/model.md), so each has its figures.
  const SavedUpgrade cases[] = {
#if defined(CADRELLE_MODEL_CENTER)
      {"3.0", 3651, 4051967405u, 1316, 1286653236u, 82011, 2851882954u},
      {"6.2", 3651, 4051967405u, 1316, 1286653236u, 82011, 2851882954u},
      {"7.0", 3645, 3418068337u, 1424, 1578636394u, 82227, 1062034999u},
      {"8.2", 3476, 1570331038u, 1424, 1578636394u, 82230, 4023953212u},
#else
      {"3.0", 3575, 2402135516u, 1110, 3909966424u, 90060, 3144812424u},
      {"6.2", 3575, 2402135516u, 1110, 3909966424u, 90060, 3144812424u},
      {"7.0", 3569, 333049827u, 1424, 1578636394u, 90494, 2033075995u},
      {"8.2", 3400, 1205884389u, 1424, 1578636394u, 90497, 1449991823u},
#endif
  };
  for (const SavedUpgrade& expected : cases) {
    SCOPED_TRACE(expected.version);
    WriteFile(folder_.path() + L"WindowRules.ini", OldRules(expected.version));
    WriteFile(folder_.path() + L"options.ini", OldOptions(expected.version));
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kUnexpandedProductKey);
    app_ = LoadApp();
    UpgradeConfiguration(app_.get());
    std::string tree;
    for (const char* name : {"BL", "Options"}) OrderedTree(*app_->FindByPath(name), name, tree);
    for (const char* name : {"BL", "Options"}) app_->FindByPath(name).Query<IPersistObject>()->Save(nullptr);
    app_ = nullptr;
    const std::string rules = optionstest::ReadFileBytes(folder_.path() + L"WindowRules.ini");
    const std::string options = optionstest::ReadFileBytes(folder_.path() + L"options.ini");
    EXPECT_EQ(rules.size(), expected.rulesLength) << rules;
    EXPECT_EQ(Crc32OfText(rules), expected.rulesCrc) << rules;
    EXPECT_EQ(options.size(), expected.optionsLength) << options;
    EXPECT_EQ(Crc32OfText(options), expected.optionsCrc) << options;
    EXPECT_EQ(tree.size(), expected.treeLength) << tree;
    EXPECT_EQ(Crc32OfText(tree), expected.treeCrc) << tree;
  }
}

TEST(ConfigUpgradeDocument, ConvertersInTheirOrder) {
  optionstest::EnsureOptionClasses();
  if (!FindObjectClass("ConfigConverter")) RegisterConfigUpgradeClasses();
  RefPtr<IBOMObject> rules = GetConfigUpgradeRules();
  ASSERT_NE(rules, nullptr);
  std::string order;
  for (int i = 0; !rules->IsContentEmpty() && i < rules->GetContent()->Count(); ++i) {
    RefPtr<IBOMObject> converter = rules->GetContent()->GetItemI(i);
    order += ParamText(*converter, "version") + " " + ParamText(*converter, "VersionObject") + "\n";
  }
  FreeConfigUpgradeRules();
  EXPECT_EQ(order, "5.3 BL\n6.3 BL\n6.4 Options\n6.7 Options\n7.1 BL\n8.2 BL\n8.2.1 Options\n8.2.1 BL\n");
  // The first converter's rule has a type that nothing registers: it is gone.
  RefPtr<IBOMObject> again = GetConfigUpgradeRules();
  EXPECT_EQ(again->FindByPath("WR To 5.3 #2/Rule"), nullptr);
  FreeConfigUpgradeRules();
}

}  // namespace
}  // namespace cadrelle
