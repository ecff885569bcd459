#pragma once
// The control kinds' tests: the control fixture with the kinds registered, and a window that
// edits a rule-shaped model through an edit transaction: the rule "Notepad" under
// BL/window_rules, shadowed by a root transaction that owns the window's undo engine. A
// control binds to a param of the rule with a reader and a writer through "root_uielement".
#include <windows.h>

#include <mutex>
#include <string>

#include "support/objects/class_registry.h"
#include "ui/controls/kinds/kind_registration.h"
#include "ui/controls/tests/control_fixture.h"
#include "ui/core/proxy/proxy_registration.h"
#include "ui/core/transaction/ui_transaction.h"
#include "ui/core/undo/undo_redo_engine.h"
#include "ui/core/undo/undo_registration.h"

namespace cadrelle::controltest {

// The window's undo engine, counting the groups opened and how deep they are open now.
class TGroupCountingEngine : public TUIUndoRedoEngine {
 public:
  void BeginGroup() override {
    ++opened;
    ++depth;
    TUIUndoRedoEngine::BeginGroup();
  }
  void EndGroup() override {
    --depth;
    TUIUndoRedoEngine::EndGroup();
  }
  int opened = 0;
  int depth = 0;
};

inline void EnsureKindClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The UI root tests register the kinds' classes through this function.
    if (!FindObjectClass("undo_redo")) RegisterUndoClasses();
    if (!FindObjectClass("bomuitransaction")) RegisterTransactionClasses();
    if (!FindObjectClass("bomuimultisourceproxy")) RegisterProxyClasses();
    RegisterControlKinds();
  });
}

// The root shadow of the tests: its tree records into a counting engine of the test's own
// (the engine the shadow makes by name is left unused).
class TCountingRootTransaction : public TUITransaction {
 public:
  RefPtr<IUIElement> GetUndoRedoEngine() override { return engine; }
  RefPtr<IUIElement> engine;
};

// The model window of the tests: its undo engine is the one its transaction owns.
class TKindsWindow : public TStandInWindow {
 public:
  RefPtr<IUIElement> GetUndoRedoEngine() override { return engine; }
  RefPtr<IUIElement> engine;
};

// BL -> window_rules -> Notepad {the params below}; the window edits Notepad's shadow.
struct RuleEditing {
  RefPtr<TUIElement> root, rules, notepad;
  RefPtr<TUITransaction> shadow;
  RefPtr<TKindsWindow> window;

  RuleEditing() {
    static std::once_flag once;
    std::call_once(once, [] {
      RegisterObjectClass(ClassRef<TKindsWindow>, "test_kindswindow");
      RegisterObjectClass(ClassRef<TCountingRootTransaction>, "test_countingtransaction");
    });
    root = Element("BL");
    rules = Element("window_rules");
    root->AddContentItem(RefPtr<IBOMObject>(rules.get()));
    notepad = Element("Notepad");
    for (const auto& [name, value] :
         {std::pair<const char*, Value>{"Caption", Value::Wide(L"Notepad")}, {"Enabled", Value::Bool(true)},
          {"Count", Value::Int32(3)}, {"Ratio", Value::Double(0)}, {"Choice", Value::Wide(L"b")},
          {"Keys", Value::Int32(0)}, {"Level", Value::Int32(5)}, {"Path", Value::Wide(std::wstring())},
          {"Notes", Value::Wide(std::wstring())}, {"Search", Value::Wide(std::wstring())}, {"Step", Value::Int32(0)},
          {"Silent", Value::Bool(false)}})
      notepad->AddParam(name, value, kParamPersistable);
    rules->AddContentItem(RefPtr<IBOMObject>(notepad.get()));
    AttachRoot(root.get());
    auto root = CreateBOMObject("test_countingtransaction", "Notepad").Query<TCountingRootTransaction>();
    RefPtr<TGroupCountingEngine> counting = TAbstractObject::Create<TGroupCountingEngine>();
    counting->SetName("undo_redo");
    root->engine = RefPtr<IUIElement>(counting.get());
    shadow = root;
    shadow->AttachSource(notepad.get());
    shadow->Attach(nullptr);
    RefPtr<IBOMObject>(counting.get()).Query<IBOMObjectSlave>()->Attach(shadow.get());
    window = CreateBOMObject("test_kindswindow{Left=30\\Top=30\\Width=560\\Height=460}", "window").Query<TKindsWindow>();
    window->engine = shadow->GetUndoRedoEngine();
  }
  ~RuleEditing() {
    if (window->IsAttached()) DetachRoot(window.get());
    if (auto engine = window->engine.Query<IBOMObjectSlave>()) engine->Detach();
    shadow->Detach();
    shadow->DetachSource();
    DetachRoot(root.get());
  }
  RuleEditing(const RuleEditing&) = delete;
  RuleEditing& operator=(const RuleEditing&) = delete;

  // Attaches and shows the window over the shadow.
  void Open() {
    // Bound before attaching, so that the controls' flows find the element when they attach.
    window->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(shadow.get())));
    AttachRoot(window.get());
    window->Realize();
  }
  TGroupCountingEngine& Engine() const { return dynamic_cast<TGroupCountingEngine&>(*window->engine.get()); }
  // The rule's param as the window's edit shows it.
  Value Edited(std::string_view name) const { return shadow->GetParamDef(name, Value()); }

  static RefPtr<TUIElement> Element(std::string_view name) {
    RefPtr<TUIElement> element = TAbstractObject::Create<TUIElement>();
    element->SetName(name);
    return element;
  }
};

// A dataflow of the type text added to the control's "readers" or "writers" (made when missing).
inline RefPtr<IBOMObject> AddFlow(IBOMObject* control, const char* holderName, const std::string& text) {
  auto node = RefPtr<IBOMObject>(control).Query<TBOMObject>();
  RefPtr<IBOMObject> holder = node->GetChildren()->GetItemByName(holderName);
  if (!holder) {
    holder = CreateBOMObject(holderName);
    node->GetChildren()->Add(holder);
  }
  auto list = holder.Query<TBOMObject>();
  RefPtr<IBOMObject> flow = CreateBOMObject(text, "flow" + std::to_string(list->GetContent()->Count()));
  list->AddContentItem(flow);
  return flow;
}

// A kind's control added to the window, its param bound both ways to the param of the
// window's element.
template <typename T = TUIControl>
RefPtr<T> AddBound(IBOMObject* parent, std::string_view typeText, std::string_view name, std::string_view param,
                   std::string_view ruleParam) {
  RefPtr<T> control = AddControl<T>(parent, typeText, name);
  if (!control) return nullptr;
  auto flow = [&](const char* holderName, const std::string& text) { AddFlow(control.get(), holderName, text); };
  const std::string p(param), r(ruleParam);
  // As the documents bind a control: its element is its window's, its value that element's.
  flow("readers", "reader{SourceObject=uiwindow\\SourceParam=UIElement\\TargetParam=UIElement}");
  flow("readers", "reader{SourceObject=uielement\\SourceParam=" + r + "\\TargetParam=" + p + "}");
  flow("writers", "writer{TargetObject=uielement\\SourceParam=" + p + "\\TargetParam=" + r + "}");
  return control;
}

// A param's text (the empty value reads as empty).
inline std::wstring Text(IBOMObject* object, std::string_view param) {
  return object->GetParamDef(param, Value()).ToWide();
}

class KindsTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    EnsureKindClasses();
  }
};

}  // namespace cadrelle::controltest
