// The configuration build records the user's edits of the model for undo and logs them.
#include <gtest/gtest.h>

#include <optional>

#include "foundation/base/registry_routines.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "model/rules/model_consts.h"
#include "model/tests/model_test_support.h"
#include "model/tests/options_test_support.h"

#if defined(CADRELLE_MODEL_CONFIG)

#include "ui/core/undo/undo_interfaces.h"

namespace cadrelle {
namespace {

class TRecordingEngine : public TUIElement, public virtual IUIUndoRedoEngine {
 public:
  void BeginGroup() override {}
  void EndGroup() override {}
  void Clear() override { steps.clear(); }
  RefPtr<IUIElement> GetWindow() override { return nullptr; }
  void SetWindow(IUIElement*) override {}
  void Lock() override { ++locks; }
  bool Unlock() override { return --locks >= 0; }
  bool IsLocked() override { return locks > 0; }
  void MarkSaved() override {}
  bool AtSavedPoint() override { return false; }
  void RecordParamChange(IBOMObject* object, std::string_view name, const Value& newValue,
                         const Value& oldValue) override {
    steps.push_back("param " + object->GetName() + "." + std::string(name) + " " +
                    oldValue.ToAnsi() + "->" + newValue.ToAnsi());
  }
  void RecordObjectAdded(IUIElement* list, IUIElement* item) override {
    steps.push_back("added " + item->GetName() + " to " + list->GetName());
  }
  void RecordObjectDeleted(IUIElement* list, IUIElement* item, IUIElement* neighbour) override {
    steps.push_back("deleted " + item->GetName() + " next to " + (neighbour ? neighbour->GetName() : "-"));
  }
  void RecordObjectMoved(IUIElement* list, IUIElement* item, IUIElement* place,
                         IUIElement* neighbour) override {
    steps.push_back("moved " + item->GetName() + " to " + place->GetName() + " from beside " +
                    (neighbour ? neighbour->GetName() : "-"));
  }
  std::vector<std::string> steps;
  int locks = 0;
};

class TEngineRoot : public TUIElement {
 public:
  RefPtr<IUIElement> GetUndoRedoEngine() override { return engine; }
  RefPtr<TRecordingEngine> engine = TAbstractObject::Create<TRecordingEngine>();
};

class ConfigUndo : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureModelClasses();
    root_ = TAbstractObject::Create<TEngineRoot>();
    root_->SetName("App");
    bl_ = root_->AddNewChild("object", "BL").Query<TBOMObject>();
    rules_ = bl_->AddNewChild(kWindowRulesType, "window_rules").Query<TWindowRules>();
    for (const char* name : {"a", "b", "c"}) rules_->AddContentItem(testing::MakeRule(name, {.windowClass = "X"}));
    root_->Attach(nullptr);
    Steps().clear();
  }
  std::vector<std::string>& Steps() { return root_->engine->steps; }
  RefPtr<TWindowRule> Rule(const char* name) { return rules_->FindByPath(name).Query<TWindowRule>(); }

  RefPtr<TEngineRoot> root_;
  RefPtr<TBOMObject> bl_;
  RefPtr<TWindowRules> rules_;
};

// The log goes to a scratch configuration folder with the logger switch pinned, so that the
// test reads exactly the lines it wrote; both are put back afterwards.
class LoggedConfigUndo : public ConfigUndo {
 protected:
  void SetUp() override {
    ConfigUndo::SetUp();
    savedFolder_ = ConfigFolder();
    SetConfigFolder(folder_.path());
    bool stored = false;
    if (RegistryReadBool(HKEY_CURRENT_USER, SwitchKey(), L"Enabled", stored)) savedSwitch_ = stored;
    SwitchLogger(true);
  }
  void TearDown() override {
    if (savedSwitch_)
      RegistryWriteBool(HKEY_CURRENT_USER, SwitchKey(), L"Enabled", *savedSwitch_);
    else
      RegistryDeleteValue(HKEY_CURRENT_USER, SwitchKey(), L"Enabled");
    SetConfigFolder(savedFolder_);
  }
  static std::wstring SwitchKey() { return std::wstring(L"SOFTWARE\\Tarnwell\\Cadrelle\\") + kEventLoggerKey; }
  static void SwitchLogger(bool on) {
    ASSERT_TRUE(RegistryWriteBool(HKEY_CURRENT_USER, SwitchKey(), L"Enabled", on));
    ASSERT_EQ(IsEventLoggerEnabled(), on);
  }
  std::string Log() const { return optionstest::ReadFileBytes(EventLogFilePath()); }

  optionstest::ScratchFolder folder_;
  std::wstring savedFolder_;
  std::optional<bool> savedSwitch_;
};

TEST_F(LoggedConfigUndo, ParamChangesAreRecordedAndPersistableOnesLogged) {
  ASSERT_EQ(EventLogFilePath().rfind(folder_.path(), 0), 0u);
  auto rule = Rule("a");
  rule->SetEnabled(false);
  rule->AddParam("scratch", Value(std::string("1")), 0);
  rule->SetParam("scratch", Value(std::string("2")));  // not persistable: neither
  rule->SetName("renamed");                            // built-in: recorded, not logged
  EXPECT_EQ(Steps(), (std::vector<std::string>{"param a.Enabled -1->0", "param renamed.name a->renamed"}));
  const std::string log = Log();
  EXPECT_NE(log.find("TWindowRule;/BL/window_rules/a;ParamChanged;Enabled;-1;0\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("scratch"), std::string::npos) << log;
  EXPECT_EQ(log.find("ParamChanged;name;"), std::string::npos) << log;

  // With the logger switched off the change is still recorded, and nothing is logged.
  SwitchLogger(false);
  rule->SetEnabled(true);
  EXPECT_EQ(Steps().back(), "param renamed.Enabled 0->-1");
  EXPECT_EQ(Log(), log);
  SwitchLogger(true);

  Steps().clear();
  rule->SetPersistable(false);
  rule->SetEnabled(true);  // a non-persistable object: nothing
  auto loose = testing::MakeRule("loose", {.windowClass = "X"});
  loose->SetEnabled(false);  // detached: nothing
  EXPECT_TRUE(Steps().empty());
}

TEST_F(ConfigUndo, ListEditsAreRecordedWithTheirNeighbours) {
  rules_->MoveItem(Rule("a").get(), Rule("c").get());  // a b c -> b c a
  rules_->DeleteItem(Rule("a").get());                 // last: its neighbour is the one before
  rules_->AddItem(testing::MakeRule("d", {.windowClass = "X"}).get());
  rules_->DeleteItem(Rule("b").get());
  EXPECT_EQ(Steps(), (std::vector<std::string>{"moved a to c from beside b", "deleted a next to c",
                                               "added d to window_rules", "deleted b next to c"}));
  EXPECT_EQ(rules_->GetItemCount(), 2);
}

TEST_F(ConfigUndo, AgentInitialisationRunsUnrecorded) {
  class TAction : public TUIElement {
   public:
    void ExecuteCommand(IUICommand* command, IUIElement* sender) override {
      if (command->GetName() != "OnAgentInitialized") return;
      lockedDuringRun = engine->IsLocked();
      ++runs;
    }
    TRecordingEngine* engine = nullptr;
    int runs = 0;
    bool lockedDuringRun = false;
  };
  auto rule = Rule("a");
  auto actions = rule->AddNewChild("object", "actions").Query<TBOMObject>();
  auto action = TAbstractObject::Create<TAction>();
  action->SetName("AltMinimize");
  action->engine = root_->engine.get();
  actions->AddContentItem(action);
  auto agent = testing::MakeCondition("agent", {.windowClass = "X"});
  agent->AddParam("action_name", Value(std::string("AltMinimize")), kParamPersistable);
  rule->FindByPath("conditions").Query<TBOMObject>()->AddContentItem(agent);

  ExecuteNamedCommand(rules_.get(), agent.get(), "AfterInit");
  EXPECT_EQ(action->runs, 1);
  EXPECT_TRUE(action->lockedDuringRun);
  EXPECT_FALSE(root_->engine->IsLocked());
}

}  // namespace
}  // namespace cadrelle

#endif
