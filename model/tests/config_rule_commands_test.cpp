// The configuration program's rule commands: restoring and copying rule settings, offering
// them, filling criteria from a picked window and the search texts of rule lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>

#include "model/rules/copy_settings.h"
#include "model/rules/model_consts.h"
#include "model/tests/model_test_support.h"
#include "ui/core/transaction/ui_transaction.h"
#include "support/win/unique_handle.h"
#include "support/windows/picked_windows.h"

#if defined(CADRELLE_MODEL_CONFIG)

namespace cadrelle {
namespace {

RefPtr<IBOMObject> Element(std::string_view name, std::initializer_list<std::pair<const char*, const char*>> params,
                           uint8_t flags = kParamPersistable) {
  RefPtr<IBOMObject> e = CreateBOMObject("bomuielement", name);
  for (const auto& [param, value] : params) e->AddParam(param, Value(std::string(value)), flags);
  return e;
}

void AddTo(IBOMObject* list, RefPtr<IBOMObject> item) {
  RefPtr<IBOMObject>(list).Query<TBOMObject>()->AddContentItem(item);
}

// The default rule's kind, as the rule root makes it.
class TTestDefaultRule : public TWindowRule {
 protected:
  void Initialize() override {
    TWindowRule::Initialize();
    typeName_ = kDefaultWindowRuleType;
  }
};

class ConfigRuleCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureModelClasses();
    defaultRule_ = TAbstractObject::Create<TTestDefaultRule>();
    defaultRule_->SetName("DefaultWindowRule");
    auto actions = defaultRule_->AddNewChild("bomuielement", "actions");
    AddTo(actions.get(), Element("AltMinimize", {{"tray_icon_mode", "nothing"}}));
    actions.Query<IBOMObject>()->GetContent()->GetItemByName("AltMinimize")->AddParam("scratch", Value(std::string("default")), 0);
    AddTo(actions.get(), Element("RunMode", {{"run_mode", "maximize"}}));
    defaultRule_->AddNewChild("bomuielement", "triggers");

    target_ = testing::MakeRule("Target", {.windowClass = "X"});
    auto own = target_->AddNewChild("bomuielement", "actions");
    AddTo(own.get(), Element("AltMinimize", {{"tray_icon_mode", "toggle"}}));
    own.Query<IBOMObject>()->GetContent()->GetItemByName("AltMinimize")->AddParam("scratch", Value(std::string("own")), 0);
    AddTo(own.get(), Element("Own", {}));
    target_->AddNewChild("bomuielement", "triggers");

    tree_ = testing::MakeRulesTree({target_, testing::MakeRule("Other", {.windowClass = "Y"})}, false);
    tree_.root->FindByPath("BL").Query<TBOMObject>()->GetChildren()->Add(defaultRule_);
    tree_.root->Attach(nullptr);
  }

  RefPtr<IUICommand> Run(IUIElement* element, IUIElement* sender, const char* name,
                         std::initializer_list<std::pair<const char*, Value>> params = {}) {
    RefPtr<IUICommand> command = CreateBOMObject("bomuicommand", name).Query<IUICommand>();
    for (const auto& [param, value] : params) command->AddParam(param, value, 0);
    element->ExecuteCommand(command.get(), sender);
    return command;
  }

  // A window's edit of the rules, as a transactioned window makes it.
  RefPtr<IUITransaction> EditOfRules() {
    if (!FindObjectClass("bomuitransaction")) RegisterTransactionClasses();
    RefPtr<IUITransaction> edit = CreateBOMObject("bomuitransaction", "window_rules").Query<IUITransaction>();
    if (!edit) return nullptr;
    edit->AttachSource(tree_.rules.get());
    RefPtr<IUIElement>(edit.get()).Query<IBOMObjectSlave>()->Attach(nullptr);
    return edit;
  }

  RefPtr<TWindowRule> defaultRule_, target_;
  testing::RulesTree tree_;
};

TEST_F(ConfigRuleCommands, RestoreToDefaultCopiesActionsAndTriggers) {
  EXPECT_EQ(Run(target_.get(), target_.get(), "RestoreToDefault")->GetHandled(), -1);
  RefPtr<IBOMObject> actions = target_->FindByPath("actions");
  EXPECT_EQ(actions->GetContent()->Count(), 2);  // "Own" went, "RunMode" came
  EXPECT_EQ(actions->FindByPath("Own"), nullptr);
  EXPECT_EQ(actions->FindByPath("AltMinimize")->GetParamDef("tray_icon_mode", Value()).ToAnsi(), "nothing");
  // A param that is not persistable is only added when missing, never overwritten.
  EXPECT_EQ(actions->FindByPath("AltMinimize")->GetParamDef("scratch", Value()).ToAnsi(), "own");
  RefPtr<IBOMObject> runMode = actions->FindByPath("RunMode");
  ASSERT_NE(runMode, nullptr);
  EXPECT_EQ(runMode->GetParamDef("run_mode", Value()).ToAnsi(), "maximize");
  EXPECT_TRUE(runMode->IsAttached());
  // The rule's own conditions are not touched.
  EXPECT_EQ(testing::CriterionOf(*target_, kClassCriterionType)->CriterionText(), "X");
}

TEST_F(ConfigRuleCommands, CopyRuleSettingsNamesItsSource) {
  auto other = tree_.rules->FindByPath("Other").Query<TWindowRule>();
  auto actions = other->AddNewChild("bomuielement", "actions");
  AddTo(actions.get(), Element("SendMinimizeMessage", {{"lag_interval", "1500"}}));
  other->AddNewChild("bomuielement", "triggers");

  EXPECT_EQ(Run(target_.get(), target_.get(), "CopyRuleSettings")->GetHandled(), 0);
  // Names that are no other rule copy nothing and leave the command unhandled: the rule itself,
  // what a chooser closed with no rule chosen names, a missing rule, and paths.
  for (const char* name : {"Target", "-undefined-", "Missing", "../rules/Other", "./Other"}) {
    EXPECT_EQ(Run(target_.get(), target_.get(), "CopyRuleSettings", {{"SourceRuleName", Value(std::string(name))}})->GetHandled(), 0) << name;
    EXPECT_EQ(target_->FindByPath("actions/SendMinimizeMessage"), nullptr) << name;
  }
  EXPECT_EQ(Run(target_.get(), target_.get(), "CopyRuleSettings", {{"SourceRuleName", Value(std::string("Other"))}})->GetHandled(), -1);
  RefPtr<IBOMCollection> items = target_->FindByPath("actions")->GetContent();
  ASSERT_EQ(items->Count(), 1);
  EXPECT_EQ(items->GetItemI(0)->GetName(), "SendMinimizeMessage");

  // The default rule copies from the rules list.
  EXPECT_EQ(Run(defaultRule_.get(), defaultRule_.get(), "CopyRuleSettings", {{"SourceRuleName", Value(std::string("Other"))}})->GetHandled(), -1);
  EXPECT_NE(defaultRule_->FindByPath("actions/SendMinimizeMessage"), nullptr);
}

// A window's edit hands the command to the rule with the rule's shadow as sender: the copy is
// made inside the edit (taken back by the window's Cancel), and reaches the rules when applied.
TEST_F(ConfigRuleCommands, CopyRuleSettingsThroughAWindowsEditCopiesInsideTheEdit) {
  auto other = tree_.rules->FindByPath("Other").Query<TWindowRule>();
  auto actions = other->AddNewChild("bomuielement", "actions");
  AddTo(actions.get(), Element("AltMinimize", {{"tray_icon_mode", "permanent"}}));
  other->AddNewChild("bomuielement", "triggers");
  RefPtr<IUITransaction> edit = EditOfRules();
  ASSERT_TRUE(edit);
  RefPtr<IUIElement> shadow = edit->FindElement("Target");
  ASSERT_TRUE(shadow);
  const auto trayMode = [](IBOMObject* rule) { return rule->FindByPath("actions/AltMinimize")->GetParamDef("tray_icon_mode", Value()).ToAnsi(); };

  EXPECT_EQ(Run(shadow.get(), shadow.get(), "CopyRuleSettings", {{"SourceRuleName", Value(std::string("Other"))}})->GetHandled(), -1);
  EXPECT_EQ(trayMode(shadow.get()), "permanent");
  EXPECT_EQ(trayMode(target_.get()), "toggle") << "copied past the edit";
  edit->Commit();
  EXPECT_EQ(trayMode(target_.get()), "permanent");
}

// Every rule command that changes a rule, handed over by a window's edit (the rule's shadow or
// its criteria list's shadow as sender, as the picker and the lists send them), changes the
// rule inside the edit only; the edit's commit carries the change to the rules.
TEST_F(ConfigRuleCommands, RuleCommandsThroughAWindowsEditChangeOnlyTheEdit) {
  const PublishedWindow picked(TWindowInfo{nullptr, "notepad.exe", "Notepad", "Untitled - Notepad"});
  const auto actionCount = [](IBOMObject* rule) { return rule->FindByPath("actions")->GetContent()->Count(); };
  const auto classText = [](IBOMObject* rule) {
    return ParamText(*rule->FindByPath(std::string(kRuleCriterionsPath) + "/" + std::string(kClassCriterionType)),
                     "criterion_text");
  };
  const struct {
    const char* command;
    bool toCriteria;  // sent to the criteria list's shadow instead of the rule's
    std::initializer_list<std::pair<const char*, Value>> params;
    std::function<bool(IBOMObject*)> changed;
  } cases[] = {
      {"RestoreToDefault", false, {}, [&](IBOMObject* rule) { return actionCount(rule) == 2 && !rule->FindByPath("actions/Own"); }},
      {"OnCreate", false, {}, [&](IBOMObject* rule) { return actionCount(rule) == 2 && !rule->FindByPath("actions/Own"); }},
      {"UpdateCriterions", false, {{"WindowHandle", Value::Int64(picked.Token())}},
       [&](IBOMObject* rule) { return classText(rule) == "Notepad" && rule->HasParam("IconValue"); }},
      {"UpdateCriterions", true, {{"WindowHandle", Value::Int64(picked.Token())}},
       [&](IBOMObject* rule) { return classText(rule) == "Notepad"; }},
      {"RestoreContext", true, {{kClassCriterionType.data(), Value(std::string("Restored"))}},
       [&](IBOMObject* rule) { return classText(rule) == "Restored"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + (c.toCriteria ? " on the criteria" : " on the rule"));
    SetUp();
    RefPtr<IUITransaction> edit = EditOfRules();
    ASSERT_TRUE(edit);
    RefPtr<IUIElement> shadow = edit->FindElement("Target");
    ASSERT_TRUE(shadow);
    RefPtr<IUIElement> receiver = c.toCriteria ? shadow->FindElement(std::string(kRuleCriterionsPath)) : shadow;
    ASSERT_TRUE(receiver);
    Run(receiver.get(), receiver.get(), c.command, c.params);
    EXPECT_TRUE(c.changed(shadow.get())) << "not changed in the edit";
    EXPECT_FALSE(c.changed(target_.get())) << "changed past the edit";
    EXPECT_EQ(classText(target_.get()), "X");
    edit->Commit();
    EXPECT_TRUE(c.changed(target_.get())) << "the commit did not carry it";
  }
}

TEST_F(ConfigRuleCommands, RuleListOffersCopyingOnlyForRules) {
  auto update = [&](const char* name, IUIElement* sender) {
    RefPtr<IUICommand> command = CreateBOMObject("bomuicommand", name).Query<IUICommand>();
    command->SetEnabled(true);
    tree_.rules->UpdateCommand(command.get(), sender);
    return command->GetEnabled();
  };
  EXPECT_TRUE(update("RestoreToDefault", target_.get()));
  EXPECT_TRUE(update("CopyRuleSettings", target_.get()));
  EXPECT_FALSE(update("RestoreToDefault", tree_.rules.get()));
  tree_.rules->DeleteItem(tree_.rules->FindElement("Other").get());
  EXPECT_FALSE(update("CopyRuleSettings", target_.get()));  // nothing else to copy from
  EXPECT_EQ(tree_.rules->GetNewItemBaseName(), "Window rule");
}

TEST_F(ConfigRuleCommands, PickedWindowFillsTheCriteria) {
  auto ui = CreateBOMObject("bomuielement", "UI");
  ui->AddParam("EmptyRuleIcon", Value(std::string("\\icon={\\type=icoresource\\value=EmptyIcon}")), 0);
  tree_.root->GetChildren()->Add(ui);
  const PublishedWindow picked(TWindowInfo{nullptr, "notepad.exe", "Notepad", "Untitled - Notepad"});
  RefPtr<IUICommand> command = Run(target_.get(), target_.get(), "UpdateCriterions",
      {{"WindowHandle", Value::Int64(picked.Token())}, {"ShowHint", Value(true)}});
  EXPECT_EQ(testing::CriterionOf(*target_, kClassCriterionType)->CriterionText(), "Notepad");
  EXPECT_EQ(testing::CriterionOf(*target_, kFileCriterionType)->CriterionText(), "\\notepad.exe");
  EXPECT_EQ(testing::CriterionOf(*target_, kCaptionCriterionType)->CriterionText(), "Untitled - Notepad");
  EXPECT_EQ(target_->GetParamDef("IconValue", Value()).ToAnsi(), "\\icon={\\type=icoresource\\value=EmptyIcon}");
  EXPECT_EQ(command->GetHandled(), -1);
  EXPECT_EQ(command->GetHint(), L": Notepad\r\n: \\notepad.exe\r\n: Untitled - Notepad");

  // Storing and restoring the context round-trips the texts.
  RefPtr<IUICommand> store = Run(target_.get(), target_.get(), "StoreContext");
  Run(target_.get(), target_.get(), "UpdateCriterions");  // no window: the texts are cleared
  EXPECT_EQ(testing::CriterionOf(*target_, kClassCriterionType)->CriterionText(), "");
  Value stored;
  ASSERT_TRUE(store->FindParam(kClassCriterionType, stored));
  RefPtr<IUICommand> restore = CreateBOMObject("bomuicommand", "RestoreContext").Query<IUICommand>();
  for (std::string_view kind : {kClassCriterionType, kFileCriterionType, kCaptionCriterionType})
    restore->AddParam(kind, store->GetParamDef(kind, Value()), 0);
  target_->ExecuteCommand(restore.get(), target_.get());
  EXPECT_EQ(testing::CriterionOf(*target_, kFileCriterionType)->CriterionText(), "\\notepad.exe");
}

// A value in "WindowHandle" that names no window reported now (a token kept after its report,
// a number nobody handed out, a record's raw address, a text) is never read as a record: the
// criteria and the rule's icon stay as they were.
TEST_F(ConfigRuleCommands, UnknownPickedWindowTokensChangeNothing) {
  target_->AddParam("IconValue", Value(std::string("own icon")), kParamPersistable);
  const TWindowInfo live{nullptr, "calc.exe", "Calc", "Calculator"};
  const PublishedWindow other(live);  // a live publication that none of the values names
  PickedWindowToken kept = 0;
  {
    const PublishedWindow ended(live);
    kept = ended.Token();
  }
  const struct {
    const char* what;
    Value value;
  } cases[] = {
      {"a token kept after its report", Value::Int64(kept)},
      {"the same token as a 32-bit integer", Value::Int32(static_cast<int32_t>(kept))},
      {"a number nobody handed out", Value::Int64(0x5EED1234)},
      {"a number beyond 32 bits", Value::Int64(other.Token() + (int64_t{1} << 32))},
      {"a negative number", Value::Int64(-1)},
      {"the raw address of a live record",
       Value::Int64(static_cast<int64_t>(reinterpret_cast<std::uintptr_t>(&other.Info())))},
      {"a text", Value(std::string("notepad"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run(target_.get(), target_.get(), "UpdateCriterions", {{"WindowHandle", c.value}});
    EXPECT_EQ(testing::CriterionOf(*target_, kClassCriterionType)->CriterionText(), "X");
    EXPECT_EQ(target_->GetParamDef("IconValue", Value()).ToAnsi(), "own icon");
  }
  // 0 says that no window was picked: the criteria are emptied, as a picker's reset does.
  Run(target_.get(), target_.get(), "UpdateCriterions", {{"WindowHandle", Value(0)}});
  EXPECT_EQ(testing::CriterionOf(*target_, kClassCriterionType)->CriterionText(), "");
  // The live one is still read.
  Run(target_.get(), target_.get(), "UpdateCriterions", {{"WindowHandle", Value::Int64(other.Token())}});
  EXPECT_EQ(testing::CriterionOf(*target_, kCaptionCriterionType)->CriterionText(), "Calculator");
}

// Records are visible only to the thread that reports them: another thread's readers find
// nothing, also with the right number.
TEST(PickedWindowTokens, ResolveOnlyOnTheReportingThread) {
  const PublishedWindow outer(TWindowInfo{nullptr, "a.exe", "A", "A"});
  {
    const PublishedWindow inner(TWindowInfo{nullptr, "b.exe", "B", "B"});
    EXPECT_NE(inner.Token(), outer.Token());
    ASSERT_NE(ResolvePickedWindow(inner.Token()), nullptr);
    EXPECT_EQ(ResolvePickedWindow(inner.Token())->WindowClass, "B");
    const TWindowInfo* seen = &inner.Info();
    std::thread([&] { seen = ResolvePickedWindow(inner.Token()); }).join();
    EXPECT_EQ(seen, nullptr);
  }
  ASSERT_NE(ResolvePickedWindow(outer.Token()), nullptr);  // the inner end left the outer one
  EXPECT_EQ(ResolvePickedWindow(outer.Token())->WindowClass, "A");
  EXPECT_EQ(ResolvePickedWindow(0), nullptr);
}

// A rule made from a picked window takes the window's icons, not the UI's empty rule icon.
TEST_F(ConfigRuleCommands, PickedWindowGivesTheRuleItsIcons) {
  auto ui = CreateBOMObject("bomuielement", "UI");
  ui->AddParam("EmptyRuleIcon", Value(std::string("\\icon={\\type=icoresource\\value=EmptyIcon}")), 0);
  tree_.root->GetChildren()->Add(ui);
  // Icon handles are the process's own under Wine: the window is the test's.
  win::Window window(::CreateWindowExW(0, L"STATIC", L"picked", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                       nullptr, nullptr, nullptr));
  ASSERT_TRUE(window);
  win::Icon icon(static_cast<HICON>(::CopyImage(::LoadIconW(nullptr, IDI_APPLICATION), IMAGE_ICON, 16, 16, 0)));
  ::SendMessageW(window.get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon.get()));
  const PublishedWindow picked(TWindowInfo{window.get(), "picked.exe", "STATIC", "picked"});
  Run(target_.get(), target_.get(), "UpdateCriterions", {{"WindowHandle", Value::Int64(picked.Token())}});
  const std::string described = target_->GetParamDef("IconValue", Value()).ToAnsi();
  EXPECT_EQ(described.rfind("\\icon={\\type=inline\\value=424D", 0), 0u) << described.substr(0, 60);
  EXPECT_NE(described.find("\\icon={\\name=big\\type=inline"), std::string::npos);
  EXPECT_TRUE(target_->IsParamPersistable("IconValue"));
}

TEST_F(ConfigRuleCommands, SearchTextsCarryTheCriteria) {
  TSearchableItemInfo info;
  tree_.rules->GetSearchableItemInfo(tree_.rules.get(), 0, info);
  EXPECT_EQ(info.Name, "Target");
  ASSERT_EQ(info.Texts.size(), 3u);
  EXPECT_EQ(info.Texts[0], L"Target");
  EXPECT_EQ(info.Texts[1], L"Target");
  EXPECT_EQ(info.Texts[2], L"Target X  ");
}

// The rule list shows the rules by item_index, which is never saved: the list numbers its rules
// by their places as it attaches and after every addition, deletion and move, so a rule moved
// up shows up there.
TEST_F(ConfigRuleCommands, TheRuleListNumbersItsRulesByTheirPlaces) {
  const auto order = [&] {
    std::string text;
    RefPtr<IBOMCollection> items = tree_.rules->GetContent();
    for (int i = 0; i < items->Count(); ++i) {
      Value index;
      items->GetItemI(i)->FindParam(kItemIndexParam, index);
      text += (text.empty() ? "" : " ") + items->GetItemI(i)->GetName() + "=" + index.ToAnsi();
    }
    return text;
  };
  EXPECT_EQ(order(), "Target=0 Other=1");
  EXPECT_EQ(target_->GetParamFlags(kItemIndexParam) & kParamPersistable, 0);

  RefPtr<IUIElement> other = tree_.rules->FindElement("Other");
  EXPECT_EQ(Run(tree_.rules.get(), other.get(), "MoveUpListItem")->GetHandled(), -1);
  EXPECT_EQ(order(), "Other=0 Target=1");
  EXPECT_EQ(Run(tree_.rules.get(), other.get(), "MoveDownListItem")->GetHandled(), -1);
  EXPECT_EQ(order(), "Target=0 Other=1");

  tree_.rules->AddItem(RefPtr<IBOMObject>(testing::MakeRule("Third", {.windowClass = "Z"})).Query<IUIElement>().get());
  EXPECT_EQ(order(), "Target=0 Other=1 Third=2");
  tree_.rules->DeleteItem(target_.get());
  EXPECT_EQ(order(), "Other=0 Third=1");
}

}  // namespace
}  // namespace cadrelle

#endif
