// The options root, general and caption-button options: reload flags sent to a real messenger
// server while a second process holds the center's single-instance section, the Run value,
// and the checks on caption-button params.
#include <gtest/gtest.h>

#include <cwctype>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/app/app_routines.h"
#include "foundation/registry/utf_registry.h"
#include "support/tests/helpers/child_process.h"
#include "model/options/options_tree.h"
#include "model/options/run_at_startup.h"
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

TEST(OptionsTree, NodesCarryTheirTypesAndDefaults) {
  auto root = MakeOption("Options", "Options");
  EXPECT_EQ(root.Query<TBOMObject>()->GetElementTag(), "Options");
  EXPECT_EQ(root.Query<TBOMObject>()->GetContentItemTag(), "Options");
  EXPECT_EQ(root.Query<TBOMObject>()->GetContentItemType(), "");
  auto general = MakeOption("generaloptions", "General");
  ASSERT_TRUE(general);
  EXPECT_EQ(general->GetTypeName(), "GENERALOPTIONS");
  EXPECT_EQ(general.Query<TBOMObject>()->GetElementTag(), "Options");
  for (const char* name : {"enable_rule_settings", "enable_rule_settings_button", "run_at_startup"}) {
    EXPECT_EQ(general->GetParamDef(name, Value()), Value(true)) << name;
    EXPECT_TRUE(general->IsParamPersistable(name)) << name;
  }
  auto buttons = MakeOption("CAPTIONBUTTONSOPTIONS", "CaptionButtons");
  EXPECT_EQ(buttons.Query<TBOMObject>()->GetContentItemType(), "CAPTIONBUTTONSOPTIONSITEM");
  EXPECT_TRUE(MakeOption("CAPTIONBUTTONSOPTIONSITEM", "AltMinimize"));
}

TEST(OptionsTree, SkinPathsInsideTheProgramFolderBecomeRelative) {
  EXPECT_EQ(RelativeSkinPath("C:\\Prog\\Skins\\Blue.zip", "c:\\prog\\"), "Skins\\Blue.zip");
  EXPECT_EQ(RelativeSkinPath("D:\\Skins\\Blue.zip", "C:\\Prog\\"), "D:\\Skins\\Blue.zip");
  EXPECT_EQ(RelativeSkinPath("", "C:\\Prog\\"), "");
}

#if defined(CADRELLE_MODEL_CONFIG)

struct SavedTree {
  optionstest::ScratchKey key;
  optionstest::OptionsApp tree = optionstest::MakeOptionsApp();
  RefPtr<IBOMObject> registry = AddItem(tree.options, MakeOption("REGISTRYOPTIONS", "Registry"));
  RefPtr<IBOMObject> language = RegistryItem("Language", "String", Value("en"));
  RefPtr<IBOMObject> trayIcon = RegistryItem("TrayIcon", "Bool", Value(true));
  RefPtr<IBOMObject> hotKeys = AddItem(tree.options, MakeOption("HOTKEYSTRIGGEROPTIONS", "HotKeys"));
  RefPtr<IBOMObject> hotKey =
      AddItem(hotKeys, MakeOption("HOTKEYSTRIGGEROPTIONSITEM", "ShowUnhideMenu",
                                  {{"hotkey", Value("Ctrl+Shift+Alt+121")}}));
  RefPtr<IBOMObject> ui = AddItem(tree.options, MakeOption("UserInterfaceOptions", "UserInterface"));

  SavedTree() {
    language->AddParam("force_reload", Value(true), 0);
    AttachRoot(tree.app);
  }
  RefPtr<IBOMObject> RegistryItem(std::string_view name, std::string_view type, Value value) {
    return AddItem(registry, MakeOption("REGISTRYOPTIONSITEM", name,
                                        {{"ParamType", Value(type)},
                                         {"ParamValue", value},
                                         {"RegKey", Value(WideToAnsi(key.path()))}}));
  }
  RefPtr<IUICommand> Save(optionstest::Params params = {}) {
    auto command = optionstest::MakeCommand("SaveOptions", params);
    tree.options.Query<IUIElement>()->ExecuteCommand(command.get(), nullptr);
    return command;
  }
};

// The stand-in center (it owns the center's single-instance section and runs the real
// messenger server) reports each command of its default receiver as "notify Default <code>
// <data> ...". Everything it reported before answering "clients" has been read by then.
std::vector<std::string> CenterCommands(testing::ChildProcess& center) {
  center.Send("clients");
  center.WaitFor("clients ");
  std::vector<std::string> commands;
  while (auto line = center.WaitFor("notify Default ", 0)) {
    std::istringstream words(line->substr(15));
    std::string code, data;
    words >> code >> data;
    commands.push_back(code + ":" + data);
  }
  return commands;
}

TEST(OptionsTree, SavedOptionsTellTheCenterWhatToReload) {
  SavedTree t;
  // No center running: the flags are lost.
  t.trayIcon->SetParam("ParamValue", Value(false));
  EXPECT_EQ(t.Save()->GetHandled(), -1);

  testing::ChildProcess center;
  ASSERT_TRUE(center.Start(testing::ProgramFolder() + L"messenger_test_host.exe"));
  ASSERT_TRUE(center.WaitFor("ready ").has_value());
  center.Send("accept");
  ASSERT_TRUE(center.WaitFor("accepting").has_value());

  struct Case {
    const char* change;
    std::function<void()> apply;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"Language", [&] { t.language->SetParam("ParamValue", Value("de")); }, {"4:3"}},
      {"TrayIcon", [&] { t.trayIcon->SetParam("ParamValue", Value(true)); }, {"4:2"}},
      {"hot key", [&] { t.hotKey->SetParam("hotkey", Value("Ctrl+Shift+Alt+122")); }, {"4:1"}},
      {"FontSize", [&] { t.ui->SetParam("FontSize", Value(10)); }, {}},
      {"nothing", [] {}, {}},
      {"Language and FontSize",
       [&] {
         t.language->SetParam("ParamValue", Value("fr"));
         t.ui->SetParam("FontSize", Value(9));
       },
       {"4:3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    t.Save();
    EXPECT_EQ(CenterCommands(center), c.sent);
    EXPECT_FALSE(t.registry->GetParamDef("force_reload", Value(true)).ToBool());
  }
  // The registry items wrote themselves on the way.
  TUTFRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(t.key.path()));
  EXPECT_EQ(reg.ReadString(L"Language"), L"fr");

  // A save for a caller that tells the center itself returns the flags instead.
  t.trayIcon->SetParam("ParamValue", Value(false));
  t.hotKey->SetParam("Enabled", Value(false));
  auto command = t.Save({{"no_center_notify", Value("-1")}});
  EXPECT_TRUE(CenterCommands(center).empty());
  EXPECT_EQ(command->GetParamDef("reload_flags", Value()), Value(3));

  center.Send("exit");
  ::WaitForSingleObject(center.Process(), 10000);
}

std::wstring LowerText(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// Keeps the test prefix's Run value as it was.
struct RunValueGuard {
  std::optional<std::wstring> saved;
  RunValueGuard() {
    TUTFRegistry reg;
    if (reg.OpenKeyReadOnly(kRunKeyPath) && reg.ValueExists(kRunValueName))
      saved = reg.ReadString(kRunValueName);
  }
  ~RunValueGuard() {
    TUTFRegistry reg;
    if (!reg.OpenKey(kRunKeyPath, true)) return;
    if (saved) reg.WriteString(kRunValueName, *saved);
    else reg.DeleteValue(kRunValueName);
  }
  static std::optional<std::wstring> Current() {
    TUTFRegistry reg;
    if (!reg.OpenKeyReadOnly(kRunKeyPath) || !reg.ValueExists(kRunValueName)) return {};
    return reg.ReadString(kRunValueName);
  }
};

TEST(OptionsTree, TheRunValueFollowsRunAtStartup) {
  RunValueGuard guard;
  WriteRunAtStartup(false);
  optionstest::OptionsApp t = optionstest::MakeOptionsApp();
  auto general = AddItem(t.options, MakeOption("GENERALOPTIONS", "General"));
  AttachRoot(t.app);
  EXPECT_EQ(general->GetParamDef("run_at_startup", Value()), Value(false));  // read at attach

  auto save = [&] {
    auto command = optionstest::MakeCommand("SaveOptions", {{"no_center_notify", Value("-1")}});
    t.options.Query<IUIElement>()->ExecuteCommand(command.get(), nullptr);
  };
  general->SetParam("run_at_startup", Value(true));
  save();
  const std::wstring expected = L"\"" + ProgramFolder() + L"CadrelleCenter.exe\"";
  EXPECT_EQ(RunValueGuard::Current(), expected);

  // Written again even when present (here in another case, which still names the center).
  TUTFRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kRunKeyPath, false));
  reg.WriteString(kRunValueName, L"\"" + LowerText(ProgramFolder()) + L"cadrellecenter.exe\"");
  EXPECT_EQ(ReadRunAtStartup(), std::optional<bool>(true));
  general->SetParam("enable_rule_settings", Value(false));
  save();
  EXPECT_EQ(RunValueGuard::Current(), expected);

  general->SetParam("run_at_startup", Value(false));
  save();
  EXPECT_EQ(RunValueGuard::Current(), std::nullopt);
  EXPECT_EQ(ReadRunAtStartup(), std::optional<bool>(false));
}

TEST(OptionsTree, MenuDelayIsKeptWithinItsRange) {
  auto buttons = MakeOption("CAPTIONBUTTONSOPTIONS", "CaptionButtons",
                            {{"menu_on_left_click_delay", Value(200)}});
  const std::pair<int, int> cases[] = {{50, 100}, {5000, 2000}, {100, 100}, {2000, 2000}, {750, 750}};
  for (const auto& [set, stored] : cases) {
    buttons->SetParam("menu_on_left_click_delay", Value(set));
    EXPECT_EQ(buttons->GetParamDef("menu_on_left_click_delay", Value()), Value(stored)) << set;
  }
  buttons->AddParam("skin", Value(""), kParamPersistable);
  buttons->SetParam("skin", Value(WideToAnsi(ProgramFolder()) + "Skins\\Dark.zip"));
  EXPECT_EQ(buttons->GetParamDef("skin", Value()).ToAnsi(), "Skins\\Dark.zip");
}

#endif

}  // namespace
}  // namespace cadrelle
