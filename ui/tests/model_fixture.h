#pragma once
// A small rule-shaped model for the undo and transaction tests: nodes that record their
// changes the way the configuration model does, a counted shadow and engine class, and UI
// contexts kept in a window element's param "Context".
#include <set>
#include <string>
#include <vector>

#include "ui/core/transaction/ui_transaction.h"
#include "ui/core/undo/undo_redo_engine.h"
#include "ui/tests/ui_test_support.h"

namespace cadrelle::testing {

// Objects alive per kind; a destructor that finds its object already gone counts a fault.
struct Lifetimes {
  static std::set<const void*> nodes, shadows, engines;
  static int faults;
  static void Born(std::set<const void*>& kind, const void* object) { kind.insert(object); }
  static void Died(std::set<const void*>& kind, const void* object) {
    if (kind.erase(object) != 1) ++faults;
  }
};

// A model object: param and list changes are recorded in the undo engine of its tree; the
// root of a tree may own an engine. It keeps the names of the commands it was sent.
class TTestModel : public TUIElement {
 public:
  TTestModel() { Lifetimes::Born(Lifetimes::nodes, this); }
  RefPtr<IUIElement> GetUndoRedoEngine() override;
  RefPtr<IUIList> GetListFor(IUIElement* sender) override;
  RefPtr<IUIElement> AddItem(IUIElement* item) override;
  void DeleteItem(IUIElement* item) override;
  void MoveItem(IUIElement* item, IUIElement* placeItem) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  // Refuses changes of "Fixed" (the model's veto).
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;

  RefPtr<IUIElement> engine;  // on a root: the engine its tree records into
  std::vector<std::string> received;

 protected:
  ~TTestModel() override { Lifetimes::Died(Lifetimes::nodes, this); }
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue,
                    const Value& newValue) override;
};

class TCountedTransaction : public TUITransaction {
 public:
  TCountedTransaction() { Lifetimes::Born(Lifetimes::shadows, this); }

 protected:
  ~TCountedTransaction() override { Lifetimes::Died(Lifetimes::shadows, this); }
};

class TCountedEngine : public TUIUndoRedoEngine {
 public:
  TCountedEngine() { Lifetimes::Born(Lifetimes::engines, this); }

 protected:
  ~TCountedEngine() override { Lifetimes::Died(Lifetimes::engines, this); }
};

// A model node that counts who listens to it, so that a test sees registrations left behind.
class TWatchedNode : public TTestModel {
 public:
  void AddSession(IUIElementSession* s) override {
    ++sessions;
    TTestModel::AddSession(s);
  }
  void RemoveSession(IUIElementSession* s) override {
    --sessions;
    TTestModel::RemoveSession(s);
  }
  void AddListListener(IUIListListener* l) override {
    ++listeners;
    TTestModel::AddListListener(l);
  }
  void RemoveListListener(IUIListListener* l) override {
    --listeners;
    TTestModel::RemoveListListener(l);
  }
  int sessions = 0, listeners = 0;
};

// Appends a watched node as a content item of the list.
RefPtr<TWatchedNode> AddWatched(TTestModel* list, std::string_view name, ParamList params = {});

// The UI classes, "testnode", the counted "bomuitransaction" and "undo_redo", and
// "navigation_history".
void EnsureUndoTestClasses();
// Contexts: capture reads the window's "Context" (with "|active" unless controls only),
// apply writes it; log lines are collected in `lines`.
void InstallTestContextServices(std::vector<std::string>* lines = nullptr);

RefPtr<TTestModel> MakeNode(std::string_view name, ParamList params = {});
// Appends as a content item (attaching it when the list is attached).
RefPtr<TTestModel> AddNode(TTestModel* list, std::string_view name, ParamList params = {});
// The names of the list's items, joined by ",".
std::string Names(IUIList* list);
std::string Text(IBOMObject* node, std::string_view param);

// BL -> window_rules -> Notepad {Caption, Enabled} -> conditions -> c1, c2 {Pattern};
//                    -> Calc, Paint;  BL -> UI.  Attached; no engine unless asked for.
struct RulesModel {
  RefPtr<TTestModel> root, rules, notepad, conditions, ui;
  explicit RulesModel(bool withEngine = false);
  RefPtr<IUIUndoRedoEngine> Engine() const { return root->engine.Query<IUIUndoRedoEngine>(); }
};

}  // namespace cadrelle::testing
