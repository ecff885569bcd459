// The hot-key and mouse option lists: the hot-key sources, and in the configuration program
// the combined hot keys and the collision marks of both lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tests/helpers/child_process.h"
#include "model/options/hotkey_options.h"
#include "model/options/mouse_options.h"
#include "model/options/stored_hotkeys.h"
#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "model/tests/option_objects.h"
#include "model/tests/rule_tree_support.h"
#include "support/objects/interface_cast.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "ui/core/element/ui_element_interfaces.h"
#endif

namespace cadrelle {
namespace {

using optionstest::AddItem;
using optionstest::AttachRoot;
using optionstest::MakeOption;

// Hot keys nobody else holds (Ctrl+Shift+Alt with F5..F8).
constexpr const char* kFree1 = "Ctrl+Shift+Alt+116";
constexpr const char* kFree2 = "Ctrl+Shift+Alt+117";
constexpr const char* kFree3 = "Ctrl+Shift+Alt+118";

struct HotKeyTree {
  optionstest::OptionsApp tree = optionstest::MakeOptionsApp();
  RefPtr<IBOMObject> list = AddItem(tree.options, MakeOption("HOTKEYSTRIGGEROPTIONS", "HotKeys"));

  RefPtr<IBOMObject> Item(std::string_view name, const char* hotkey, bool enabled = true) {
    return AddItem(list, MakeOption("HOTKEYSTRIGGEROPTIONSITEM", name,
                                    {{"hotkey", Value(hotkey)}, {"Enabled", Value(enabled)}}));
  }
};

std::string Text(const RefPtr<IBOMObject>& item, std::string_view name) {
  return item->GetParamDef(name, Value("")).ToAnsi();
}
[[maybe_unused]] int Status(const RefPtr<IBOMObject>& item) {
  return item->GetParamDef("status", Value(-1)).ToInt32();
}

// A hot key that the hot-key box once stored with its modifiers in the key is repaired where it
// loads, in the list and in an item below another (a rule's agent); every other value stays.
TEST(HotKeyOptions, HotKeysStoredWithTheBoxsModifiersInTheKeyAreRepaired) {
  HotKeyTree t;
  auto broken = t.Item("ShowUnhideMenu", "Win+16504");
  auto kept = t.Item("AltMinimize", "Win+190");
  auto notTheBox = t.Item("Reapply", "Ctrl+4216");
  auto nested = optionstest::AddChild(kept, MakeOption("HOTKEYSTRIGGEROPTIONSITEM", "inner", {{"hotkey", Value("Alt+41072")}}));
  ASSERT_TRUE(nested && kept->FindByPath("inner"));
  EXPECT_EQ(RepairStoredHotKeys(*t.tree.app), 2);
  EXPECT_EQ(Text(broken, "hotkey"), "Win+Ctrl+120");
  EXPECT_EQ(Text(nested, "hotkey"), "Shift+Alt+112");
  EXPECT_EQ(Text(kept, "hotkey"), "Win+190");
  EXPECT_EQ(Text(notTheBox, "hotkey"), "Ctrl+4216");
  EXPECT_EQ(Text(broken, "Enabled"), "-1") << "another param changed";
  // Repaired once: nothing is left to repair.
  EXPECT_EQ(RepairStoredHotKeys(*t.tree.app), 0);
}

// A rule loaded from templates holds the items it never named unmade until they are fetched (the
// center attaches most rules' actions and triggers without them): the repair reads an unmade
// item's templates in its place and makes only a copy that would hold a key to repair, which it
// repairs as it repaired every copy. The template stays as it was.
TEST(HotKeyOptions, TemplateItemsAreMadeForTheRepairOnlyWhereTheirKeysNeedIt) {
  testing::TemplateScope templates(
      R"(<object name="BrokenKey" type="WINDOWRULE"><triggers><content><trigger name="HotKeys"><agents><content>)"
      R"(<agent name="SendMinimizeMessage" Enabled="-1" hotkey="Win+16504"/>)"
      R"(</content></agents></trigger></content></triggers></object>)");
  const RefPtr<IBOMObject> app = testing::LoadDocument(
      "<App>" + testing::rulexml::Bl(R"(<window_rule name="Plain"/><window_rule name="Keyed" template="BrokenKey"/>)") +
      "</App>");
  const RefPtr<IBOMObject> plain = app->FindByPath("BL/window_rules/Plain");
  const RefPtr<IBOMObject> keyed = app->FindByPath("BL/window_rules/Keyed");
  ASSERT_TRUE(plain && keyed);
  const auto made = [](IBOMObject& rule, std::string_view child) {
    auto* children = InterfaceCast<TBOMSimpleCollection>(rule.GetChildren().get());
    return children && children->IndexOf(child) >= 0 && children->MadeItemAt(children->IndexOf(child));
  };
  ASSERT_FALSE(made(*keyed, "triggers"));

  EXPECT_EQ(RepairStoredHotKeys(*app), 1);
  const char* const agent = "triggers/HotKeys/agents/SendMinimizeMessage";
  EXPECT_TRUE(made(*keyed, "triggers"));
  EXPECT_EQ(Text(keyed->FindByPath(agent), "hotkey"), "Win+Ctrl+120");
  EXPECT_EQ(Text(FindTemplate("BrokenKey")->FindByPath(agent), "hotkey"), "Win+16504");
  for (const char* child : {"actions", "triggers"})
    EXPECT_FALSE(made(*plain, child)) << child << " of a rule whose templates hold no key to repair were made";
  EXPECT_FALSE(made(*keyed, "actions"));
}

TEST(HotKeyOptions, TheListIsTheFirstHotKeySource) {
  HotKeyTree t;
  auto item = t.Item("AltMinimize", "Win+190");
  auto sources = t.list.Query<IHotkeysSourceList>();
  ASSERT_TRUE(sources);
  EXPECT_EQ(sources->GetCount(), 0);
  AttachRoot(t.tree.app);
  ASSERT_EQ(sources->GetCount(), 1);
  auto self = sources->GetSource(0);
  EXPECT_EQ(self.Query<IBOMObject>().get(), t.list.get());
  EXPECT_EQ(self->GetList(item.get()).get(), t.list.get());
  EXPECT_EQ(self->GetParamName("status"), "status");
  EXPECT_TRUE(self->IsListEnabled(t.list.get()));
  EXPECT_EQ(item->GetTypeName(), "HOTKEYSTRIGGEROPTIONSITEM");
  EXPECT_EQ(Text(item, "hotkey"), "Win+190");
  t.tree.app.Query<IBOMObjectSlave>()->Detach();
  EXPECT_EQ(sources->GetCount(), 0);
}

TEST(MouseOptions, ItemsStartDisabledOnTheTitleBarWithTheRightButton) {
  auto item = MakeOption("MOUSEOPTIONSITEM", "m");
  EXPECT_FALSE(item->GetParamDef("Enabled", Value(true)).ToBool());
  EXPECT_EQ(item->GetParamDef("hot_spot", Value()), Value(2));
  EXPECT_EQ(item->GetParamDef("modifiers", Value()), Value(2));
  EXPECT_EQ(item->GetParamDef("doubleclick", Value()), Value(false));
  EXPECT_TRUE(IsReservedMouseTriple({2, 1, true}));
  EXPECT_FALSE(IsReservedMouseTriple({2, 1, false}));
}

#if defined(CADRELLE_MODEL_CONFIG)

TEST(HotKeyOptions, EqualHotKeysAreMarkedAndReleased) {
  HotKeyTree t;
  auto a = t.Item("A", kFree1);
  auto b = t.Item("B", kFree1);
  auto c = t.Item("C", kFree2);
  AttachRoot(t.tree.app);
  EXPECT_EQ(Text(a, "combined_hot_key"), kFree1);
  EXPECT_EQ(Status(a), 1);
  EXPECT_EQ(Status(b), 1);
  EXPECT_EQ(Status(c), 0);

  // Moving one away frees both; moving onto another item marks that pair.
  b->SetParam("hotkey", Value(kFree3));
  EXPECT_EQ(Text(b, "combined_hot_key"), kFree3);
  EXPECT_EQ(Status(a), 0);
  EXPECT_EQ(Status(b), 0);
  a->SetParam("hotkey", Value(kFree2));
  EXPECT_EQ(Status(a), 1);
  EXPECT_EQ(Status(c), 1);

  // Disabling an item takes its hot key out of force and releases its partner.
  c->SetParam("Enabled", Value(false));
  EXPECT_EQ(Text(c, "combined_hot_key"), "0");
  EXPECT_EQ(Status(a), 0);
  EXPECT_EQ(Status(c), 0);
  // No hot key collides with nothing.
  b->SetParam("hotkey", Value("0"));
  c->SetParam("hotkey", Value("0"));
  c->SetParam("Enabled", Value(true));
  EXPECT_EQ(Status(b), 0);
  EXPECT_EQ(Status(c), 0);
}

TEST(HotKeyOptions, ThreeEqualHotKeysStayMarkedWhenOneLeaves) {
  HotKeyTree t;
  auto a = t.Item("A", kFree1);
  auto b = t.Item("B", kFree1);
  auto c = t.Item("C", kFree1);
  AttachRoot(t.tree.app);
  a->SetParam("hotkey", Value(kFree2));
  EXPECT_EQ(Status(a), 0);
  EXPECT_EQ(Status(b), 1);
  EXPECT_EQ(Status(c), 1);
}

TEST(HotKeyOptions, SwitchingTheListOffTakesEveryHotKeyOutOfForce) {
  HotKeyTree t;
  auto a = t.Item("A", kFree1);
  auto b = t.Item("B", kFree1);
  auto off = t.Item("Off", kFree2, false);
  AttachRoot(t.tree.app);
  EXPECT_EQ(Text(off, "combined_hot_key"), "0");
  t.list->SetParam("Enabled", Value(false));
  for (const auto& item : {a, b, off}) {
    EXPECT_EQ(Text(item, "combined_hot_key"), "0");
    EXPECT_EQ(Status(item), 0);
  }
  t.list->SetParam("Enabled", Value(true));
  EXPECT_EQ(Text(a, "combined_hot_key"), kFree1);
  EXPECT_EQ(Status(a), 1);
  EXPECT_EQ(Status(b), 1);
  EXPECT_EQ(Text(off, "combined_hot_key"), "0");
}

TEST(HotKeyOptions, AHotKeyHeldByAnotherProgramIsMarkedTaken) {
  testing::ChildProcess holder;
  ASSERT_TRUE(holder.Start(testing::ProgramFolder() + L"options_test_helper.exe",
                           L"hold-hotkey Ctrl+Shift+Alt+119"));
  ASSERT_EQ(holder.WaitFor("held "), std::optional<std::string>("held 1"));
  HotKeyTree t;
  auto taken = t.Item("Taken", "Ctrl+Shift+Alt+119");
  auto free = t.Item("Free", kFree1);
  AttachRoot(t.tree.app);
  EXPECT_EQ(Status(taken), 2);
  EXPECT_EQ(Status(free), 0);
  // Another item on the same taken key is not counted as a partner of it.
  free->SetParam("hotkey", Value("Ctrl+Shift+Alt+119"));
  EXPECT_EQ(Status(free), 2);
  EXPECT_EQ(Status(taken), 2);
  holder.Send("quit");
  ASSERT_EQ(holder.WaitFor("released"), std::optional<std::string>("released"));
  ::WaitForSingleObject(holder.Process(), 10000);
}

// Custom-item templates as the process's template set, for the test's lifetime.
struct CustomTemplates {
  RefPtr<IBOMObject> library;
  CustomTemplates() {
    optionstest::EnsureOptionClasses();
    ReleaseTemplateSet();
    library = CreateBOMObject("Templates");
    LoadBOMObjectFromText(
        library.get(),
        "<Templates><content>"
        "<object name=\"CustomHotkeyTemplates\"><content>"
        "<object name=\"MinimizeAll\" Caption=\"Minimize all\" action_name=\"MinimizeAll\""
        " CreatedElementType=\"HOTKEYSTRIGGEROPTIONSITEM\"/>"
        "<object name=\"CloseAll\" Caption=\"Close all\"/>"
        "</content></object>"
        "<object name=\"CustomMouseHotkeyTemplates\"><content>"
        "<object name=\"RollUp\" Caption=\"Roll up\" ObjectName=\"RollUp\" Enabled=\"-1\""
        " hot_spot=\"3\" CreatedElementType=\"MOUSEOPTIONSITEM\"/>"
        "</content></object>"
        "</content></Templates>");
  }
  ~CustomTemplates() { ReleaseTemplateSet(); }
};

TEST(HotKeyOptions, CustomHotKeysAreMadeFromTemplatesAndAloneCanBeDeleted) {
  CustomTemplates templates;
  HotKeyTree t;
  auto builtIn = t.Item("AltMinimize", kFree1);
  AttachRoot(t.tree.app);
  EXPECT_EQ(Text(t.list, "ValuesMapping"), "MinimizeAll;CloseAll");
  EXPECT_EQ(Text(t.list, "DisplayValues"), "Minimize all;Close all");
  auto list = t.list.Query<IUIElement>();

  auto create = optionstest::MakeCommand("CreateNewElement",
                                         {{"TemplatePath", Value("CustomHotkeyTemplates")},
                                          {"TemplateName", Value("MinimizeAll")}});
  list->ExecuteCommand(create.get(), list.get());
  EXPECT_EQ(create->GetHandled(), -1);
  RefPtr<IBOMObject> custom = t.list->FindByPath("custom_hotkey_1");
  ASSERT_TRUE(custom);
  EXPECT_TRUE(custom->HasParam("Custom"));
  EXPECT_TRUE(custom->IsParamPersistable("Custom"));
  EXPECT_EQ(Text(custom, "Caption"), "Minimize all");
  EXPECT_TRUE(custom->IsAttached());

  // The custom hot key takes the built-in's key, then goes: the built-in is free again.
  custom->SetParam("hotkey", Value(kFree1));
  ASSERT_EQ(Status(builtIn), 1);
  auto update = optionstest::MakeCommand("DeleteListItem");
  list->UpdateCommand(update.get(), builtIn.Query<IUIElement>().get());
  EXPECT_FALSE(update->GetEnabled());
  update = optionstest::MakeCommand("DeleteListItem");
  list->UpdateCommand(update.get(), custom.Query<IUIElement>().get());
  EXPECT_TRUE(update->GetEnabled());
  auto remove = optionstest::MakeCommand("DeleteListItem");
  list->ExecuteCommand(remove.get(), custom.Query<IUIElement>().get());
  EXPECT_FALSE(t.list->FindByPath("custom_hotkey_1"));
  EXPECT_EQ(Status(builtIn), 0);
}

TEST(HotKeyOptions, SearchOffersTheGroupedItemsOfAnEnabledList) {
  HotKeyTree t;
  auto grouped = t.Item("RunConfigurator", "Win+67");
  grouped->AddParam("HK_Group", Value(2), kParamPersistable);
  grouped->SetParam("Caption", Value("Open the settings"));
  t.Item("AltMinimize", "Win+190");
  AttachRoot(t.tree.app);
  auto searchable = t.list.Query<IUISearchableList>();
  searchable->PrepareSearchableItemList();
  ASSERT_EQ(searchable->GetSearchableItemCountByCommand(), 1);
  TSearchableItemInfo info;
  searchable->GetSearchableItemInfoByCommand(0, &info);
  EXPECT_EQ(info.Name, "RunConfigurator");
  ASSERT_EQ(info.Texts.size(), 3u);
  EXPECT_EQ(info.Texts[0], L"Open the settings");
  EXPECT_EQ(info.Texts[2], L"2");
  t.list->SetParam("Enabled", Value(false));
  searchable->PrepareSearchableItemList();
  EXPECT_EQ(searchable->GetSearchableItemCountByCommand(), 0);
}

struct MouseTree {
  optionstest::OptionsApp tree = optionstest::MakeOptionsApp();
  RefPtr<IBOMObject> list = AddItem(tree.options, MakeOption("MOUSEOPTIONS", "Mouse"));

  RefPtr<IBOMObject> Item(std::string_view name, int hotSpot, int modifiers, bool enabled = true,
                          bool doubleClick = false) {
    return AddItem(list, MakeOption("MOUSEOPTIONSITEM", name,
                                    {{"Enabled", Value(enabled)},
                                     {"hot_spot", Value(hotSpot)},
                                     {"modifiers", Value(modifiers)},
                                     {"doubleclick", Value(doubleClick)}}));
  }
};

TEST(MouseOptions, AttachMarksSharedAndReservedCombinations) {
  MouseTree t;
  auto a = t.Item("MinimizeToTray_TitleBar", 2, 10);
  auto b = t.Item("SendMinimizeMessage_TitleBar", 2, 10);
  auto off = t.Item("Off", 2, 10, false);
  auto other = t.Item("MinimizeToTray_MinimizeButton", 8, 2);
  auto reserved = t.Item("Reserved", 20, 1);  // the close button's own click, listed last
  AttachRoot(t.tree.app);
  EXPECT_EQ(Status(a), 1);
  EXPECT_EQ(Status(b), 1);
  EXPECT_EQ(Status(off), 0);
  EXPECT_EQ(Status(other), 0);
  EXPECT_EQ(Status(reserved), 2);

  MouseTree single;
  auto only = single.Item("Only", 2, 10);
  AttachRoot(single.tree.app);
  EXPECT_EQ(Status(only), 0);
}

TEST(MouseOptions, ChangesMoveTheMarks) {
  MouseTree t;
  auto a = t.Item("A", 2, 10);
  auto b = t.Item("B", 2, 10);
  auto c = t.Item("C", 8, 16);
  AttachRoot(t.tree.app);
  ASSERT_EQ(Status(a), 1);

  // Title bar, left button, double click: the system's own.
  c->SetParam("hot_spot", Value(2));
  c->SetParam("modifiers", Value(1));
  c->SetParam("doubleclick", Value(true));
  EXPECT_EQ(Status(c), 2);

  // Disabling one of a pair frees the other.
  b->SetParam("Enabled", Value(false));
  EXPECT_EQ(Status(a), 0);
  EXPECT_EQ(Status(b), 0);
  // Enabling it again marks both.
  b->SetParam("Enabled", Value(true));
  EXPECT_EQ(Status(a), 1);
  EXPECT_EQ(Status(b), 1);
  // Moving onto another item's combination.
  c->SetParam("doubleclick", Value(false));
  c->SetParam("modifiers", Value(10));
  EXPECT_EQ(Status(c), 1);
  EXPECT_EQ(Status(a), 1);
  // With three on one combination, one leaving keeps the other two marked.
  c->SetParam("Enabled", Value(false));
  EXPECT_EQ(Status(a), 1);
  EXPECT_EQ(Status(b), 1);
  EXPECT_EQ(Status(c), 0);
}

TEST(MouseOptions, NewCustomShortcutsStartDisabled) {
  CustomTemplates templates;
  MouseTree t;
  auto builtIn = t.Item("MinimizeToTray_TitleBar", 2, 10);
  AttachRoot(t.tree.app);
  auto list = t.list.Query<IUIElement>();
  auto create = optionstest::MakeCommand("CreateNewElement",
                                         {{"TemplatePath", Value("CustomMouseHotkeyTemplates")},
                                          {"TemplateName", Value("RollUp")}});
  list->ExecuteCommand(create.get(), list.get());
  EXPECT_EQ(create->GetHandled(), -1);
  RefPtr<IBOMObject> custom = t.list->FindByPath("Custom Mouse Click_1");
  ASSERT_TRUE(custom);
  EXPECT_FALSE(custom->GetParamDef("Enabled", Value(true)).ToBool());
  EXPECT_EQ(custom->GetParamDef("hot_spot", Value()).ToInt32(), 3);
  EXPECT_EQ(Text(custom, "Caption"), "Roll up");

  auto missing = optionstest::MakeCommand("CreateNewElement",
                                          {{"TemplatePath", Value("CustomMouseHotkeyTemplates")},
                                           {"TemplateName", Value("Nothing")}});
  list->ExecuteCommand(missing.get(), list.get());
  EXPECT_EQ(missing->GetHandled(), -2);

  auto update = optionstest::MakeCommand("DeleteListItem");
  list->UpdateCommand(update.get(), builtIn.Query<IUIElement>().get());
  EXPECT_FALSE(update->GetEnabled());
  // Nothing is searchable while the list is off.
  EXPECT_EQ(t.list.Query<IUISearchableList>()->GetSearchableItemCountByCommand(), 0);
}

#endif

}  // namespace
}  // namespace cadrelle
