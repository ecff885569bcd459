#include "ui/tests/model_fixture.h"

#include <mutex>

#include "support/objects/class_registry.h"
#include "ui/core/undo/navigation_history.h"
#include "ui/core/undo/ui_context_services.h"
#include "ui/core/undo/undo_recording.h"

namespace cadrelle::testing {

std::set<const void*> Lifetimes::nodes, Lifetimes::shadows, Lifetimes::engines;
int Lifetimes::faults = 0;

void TTestModel::Initialize() {
  TUIElement::Initialize();
  typeName_ = "testnode";
  contentItemType_ = "testnode";
}

RefPtr<IUIElement> TTestModel::GetUndoRedoEngine() {
  if (!IsAttached()) return nullptr;
  RefPtr<IBOMObjectOwner> root = GetRoot();
  if (root.get() == static_cast<IBOMObjectOwner*>(this)) return engine;
  auto element = root.Query<IUIElement>();
  return element ? element->GetUndoRedoEngine() : nullptr;
}

RefPtr<IUIList> TTestModel::GetListFor(IUIElement* sender) {
  if (sender == static_cast<IUIElement*>(this)) return RefPtr<IUIList>(this);
  auto owner = sender ? dynamic_cast<IBOMObjectSlave*>(sender)->GetOwner() : nullptr;
  return owner.Query<IUIList>();
}

void TTestModel::ParamChanged(std::string_view name, const Value& oldValue,
                              const Value& newValue) {
  RecordParamChangeOf(this, name, oldValue, newValue);
  TUIElement::ParamChanged(name, oldValue, newValue);
}

RefPtr<IUIElement> TTestModel::AddItem(IUIElement* item) {
  RecordItemAddedTo(this, item);
  return TUIElement::AddItem(item);
}

void TTestModel::DeleteItem(IUIElement* item) {
  if (item && IndexOfItem(item->GetName()) >= 0) RecordItemDeletedFrom(this, item);
  TUIElement::DeleteItem(item);
}

void TTestModel::MoveItem(IUIElement* item, IUIElement* placeItem) {
  if (item && placeItem) RecordItemMovedIn(this, item, placeItem);
  TUIElement::MoveItem(item, placeItem);
}

void TTestModel::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  if (command) received.push_back(command->GetName());
  TUIElement::ExecuteCommand(command, sender);
}

bool TTestModel::VerifyParamChange(std::string_view name, const Value& oldValue,
                                   const Value& newValue, IBOMObject* sender) {
  return name != "Fixed" && TUIElement::VerifyParamChange(name, oldValue, newValue, sender);
}

void EnsureUndoTestClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    EnsureUIClasses();
    RegisterObjectClass(ClassRef<TTestModel>, "testnode");
    RegisterObjectClass(ClassRef<TCountedTransaction>, "bomuitransaction");
    RegisterObjectClass(ClassRef<TCountedEngine>, "undo_redo");
    RegisterObjectClass(ClassRef<TUINavigationHistory>, "navigation_history");
  });
}

void InstallTestContextServices(std::vector<std::string>* lines) {
  UIContextServices& s = GetUIContextServices();
  s.captureContext = [](IUIElement* window, bool controlsOnly) {
    std::string context = Text(window, "Context");
    if (!controlsOnly && !context.empty()) context += "|active";
    return context;
  };
  s.applyContext = [](IUIElement* window, std::string_view context) {
    std::string text(context);
    if (const std::size_t bar = text.find("|active"); bar != std::string::npos) text.resize(bar);
    window->AddParam("Context", Value(text), 0);
  };
  s.logEvent = [lines](std::string_view line) {
    if (lines) lines->emplace_back(line);
  };
}

RefPtr<TTestModel> MakeNode(std::string_view name, ParamList params) {
  RefPtr<TTestModel> node = TAbstractObject::Create<TTestModel>();
  node->SetName(name);
  for (const auto& [param, value] : params) node->AddParam(param, value, kParamPersistable);
  return node;
}

RefPtr<TTestModel> AddNode(TTestModel* list, std::string_view name, ParamList params) {
  RefPtr<TTestModel> node = MakeNode(name, params);
  list->AddContentItem(node);
  return node;
}

RefPtr<TWatchedNode> AddWatched(TTestModel* list, std::string_view name, ParamList params) {
  RefPtr<TWatchedNode> node = TAbstractObject::Create<TWatchedNode>();
  node->SetName(name);
  for (const auto& [param, value] : params) node->AddParam(param, value, kParamPersistable);
  list->AddContentItem(node);
  return node;
}

std::string Names(IUIList* list) {
  std::string names;
  for (int i = 0; list && i < list->GetItemCount(); ++i) {
    RefPtr<IUIElement> item = list->GetItem(Value(static_cast<int32_t>(i)));
    if (i > 0) names += ",";
    names += item ? item->GetName() : "?";
  }
  return names;
}

std::string Text(IBOMObject* node, std::string_view param) {
  return node ? node->GetParamDef(param, Value(std::string())).ToAnsi() : std::string();
}

RulesModel::RulesModel(bool withEngine) {
  root = MakeNode("BL");
  rules = MakeNode("window_rules");
  root->GetChildren()->Add(rules);
  ui = MakeNode("UI");
  root->GetChildren()->Add(ui);
  notepad = AddNode(rules.get(), "Notepad",
                    {{"Caption", Value(std::string("Notepad"))}, {"Enabled", Value(true)}});
  conditions = MakeNode("conditions");
  notepad->GetChildren()->Add(conditions);
  AddNode(conditions.get(), "c1", {{"Pattern", Value(std::string("*notepad*"))}});
  AddNode(conditions.get(), "c2", {{"Pattern", Value(std::string("*edit*"))}});
  AddNode(rules.get(), "Calc", {{"Caption", Value(std::string("Calc"))}});
  AddNode(rules.get(), "Paint", {{"Caption", Value(std::string("Paint"))}});
  if (withEngine) {
    root->engine = CreateBOMObject("undo_redo", "undo_redo").Query<IUIElement>();
    root->engine.Query<IBOMObjectSlave>()->Attach(root.get());
  }
  root->Attach(nullptr);
}

}  // namespace cadrelle::testing
