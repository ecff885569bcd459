#pragma once
// The list control's tests: a list bound to "/BL/window_rules" of five rules made over the
// programs' own templates, shown in the control tests' stand-in window, whose undo engine
// counts the groups opened; and the input a user gives it (clicks on rows, header clicks,
// keys) by SendInput.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/storage/hier_storage.h"
#include "model/tests/model_test_support.h"
#include "model/tests/rule_tree_support.h"
#include "support/tests/helpers/cursor_input.h"
#include "support/text/encoding.h"
#include "ui/controls/lists/list_view_control.h"
#include "ui/core/proxy/proxy_registration.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/tests/kinds_input.h"
#include "ui/controls/tests/windowless_ui.h"
#include "ui/widgets/row_list_view.h"

namespace cadrelle::listtest {

using namespace controltest;

// Records what it hears of an element's params.
class ParamRecorder : public RefCounted<IUIElementSession> {
 public:
  void SessionParamChanged(std::string_view name, const Value&) override {
    if (name.empty() || !element) return;
    const Value value = element->GetParamDef(name, Value());
    heard.emplace_back(std::string(name), value.IsText() ? value.ToWide() : std::wstring());
  }
  IUIElement* element = nullptr;
  std::vector<std::pair<std::string, std::wstring>> heard;
};

// The UI root as far as the columns need it: params kept between runs, each holder's under its
// path, in documents that outlive the windows (a restart opens a new window over the same).
class TPreferencesUI : public controltest::TWindowlessUI {
 public:
  using Store = std::map<std::string, RefPtr<IHierStorage>>;
  void LoadIntersessionParams(IIntersessionParamsHolder* holder) override {
    if (auto node = RefPtr<IUnknownLike>(holder).Query<IBOMObject>(); node && store)
      if (auto found = store->find(node->GetPath()); found != store->end()) holder->LoadIntersessionParams(found->second.get());
  }
  void SaveIntersessionParams(IIntersessionParamsHolder* holder) override {
    auto node = RefPtr<IUnknownLike>(holder).Query<IBOMObject>();
    if (!node || !store) return;
    RefPtr<IHierStorage>& element = (*store)[node->GetPath()];
    if (!element) element = NewXMLStorage("control").Query<IHierStorage>();
    holder->SaveIntersessionParams(element.get());
  }
  Store* store = nullptr;
};

inline void EnsureListClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    EnsureKindClasses();
    testing::EnsureRuleKinds();
    RegisterListViewClasses();
    RegisterObjectClass(ClassRef<TKindsWindow>, "test_listwindow");
    RegisterObjectClass(ClassRef<TPreferencesUI>, "test_preferencesui");
    if (!FindObjectClass("bomuimultisourceproxy")) RegisterProxyClasses();
  });
}

// The rules, in list order, with their caption criteria (the second column).
struct RuleSpec {
  const char* name;
  const char* caption;
};
inline constexpr RuleSpec kRules[] = {
    {"Delta", "oscar"}, {"alpha", "mike"}, {"Echo", "november"}, {"charlie", "lima"}, {"Bravo", "kilo"}};

inline std::string CaptionCriterionPath() {
  return std::string(kRuleCriterionsPath) + "/" + std::string(kCaptionCriterionType);
}

class ListTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    EnsureListClasses();
    templates_.emplace();
    std::vector<RefPtr<TWindowRule>> rules;
    for (const RuleSpec& spec : kRules) rules.push_back(MakeRule(spec.name, spec.caption));
    tree = testing::MakeRulesTree(rules, true);
  }
  // A rule of the templates' structure whose caption criterion holds the text.
  static RefPtr<TWindowRule> MakeRule(std::string_view name, const std::string& caption) {
    RefPtr<TWindowRule> rule = CreateBOMObject(kWindowRuleType, name).Query<TWindowRule>();
    if (RefPtr<IBOMObject> criterion = rule ? rule->FindByPath(CaptionCriterionPath()) : nullptr)
      criterion->SetParam("criterion_text", Value(caption));
    return rule;
  }
  void TearDown() override {
    // Errors the widgets reported instead of raising out of a window procedure.
    for (const std::wstring& error : errors) ADD_FAILURE() << WideToUtf8(error);
    Close();
    if (tree.root) tree.root->Detach();
    tree = {};
    templates_.reset();
    KindsTest::TearDown();
  }

  // The window with a list of the type text's params (after "listview{"), two columns (the
  // rule's name, its caption criterion), bound to the rules; shown in front.
  void Open(const std::string& params = "", bool show = true) {
    window = CreateBOMObject("test_listwindow{Left=30\\Top=30\\Width=520\\Height=400}", "window").Query<TKindsWindow>();
    engine = TAbstractObject::Create<TGroupCountingEngine>();
    engine->SetName("undo_redo");
    window->engine = RefPtr<IUIElement>(engine.get());
    std::string text = "listview{Align=alClient\\Checkbox=-1\\CheckedName=Enabled\\ColumnClick=-1";
    if (!params.empty()) text += "\\" + params;
    // The UI root and the languages element of the window's tree.
    auto ui = CreateBOMObject("test_preferencesui", "UI").Query<TPreferencesUI>();
    ui->store = &preferences;
    window->GetChildren()->Add(RefPtr<IBOMObject>(static_cast<IBOMObject*>(ui.get())));
    languages = TAbstractObject::Create<TUIElement>();
    languages->SetName("ML");
    window->GetChildren()->Add(RefPtr<IBOMObject>(static_cast<IBOMObject*>(languages.get())));
    list = AddControl<TUIListViewControl>(window.get(), text + "}", "rules_list");
    AddColumn("name_column", "", "name");
    AddColumn("caption_column", CaptionCriterionPath(), "criterion_text");
    if (beforeAttach) beforeAttach();
    AttachRoot(window.get());
    IUIElement* bound = boundElement ? boundElement.get() : static_cast<IUIElement*>(tree.rules.get());
    list->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(bound)));
    window->Realize();
    if (show) {
      ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
    }
  }
  // A column of the list whose cells show the param of the object at the path from the row's rule.
  RefPtr<IBOMObject> AddColumn(const std::string& name, const std::string& sourceObject, const std::string& sourceParam,
                               const std::string& columnParams = "Width=120") {
    RefPtr<IBOMObject> column = CreateBOMObject("uiListViewColumn{" + columnParams + "}", name);
    RefPtr<IBOMObject> cell = column->FindByPath("cell");
    cell->SetParam("SourceObject", Value(sourceObject));
    cell->SetParam("SourceParam", Value(sourceParam));
    list->FindByPath("columns").Query<TBOMObject>()->AddContentItem(column);
    return column;
  }
  void Close() {
    if (window && window->IsAttached()) DetachRoot(window.get());
    list.reset();
    window.reset();
    languages.reset();
  }

  widgets::RowListView& Widget() { return dynamic_cast<widgets::RowListView&>(*list->GetControl()); }
  HWND ListWindow() { return Widget().HandleIfExists(); }
  RefPtr<IBOMObject> Rule(std::string_view name) { return tree.rules->FindByPath(name); }
  // The rows' texts in a column, top to bottom.
  std::vector<std::wstring> Column(int column) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < Widget().RowCount(); ++i) texts.push_back(Widget().ItemText(i, column));
    return texts;
  }
  int RowOf(std::wstring_view name) {
    for (int i = 0; i < Widget().RowCount(); ++i)
      if (Widget().ItemText(i, 0) == name) return i;
    return -1;
  }
  // A screen point of the row: on its state icon, or on its text in the column.
  POINT StateIconPoint(int row) {
    const RECT bounds = Widget().RowRect(row, LVIR_BOUNDS);
    POINT p{bounds.left + ::MulDiv(8, Widget().PixelsPerInch(), 96), (bounds.top + bounds.bottom) / 2};
    ::ClientToScreen(ListWindow(), &p);
    return p;
  }
  POINT TextPoint(int row, int column = 0) {
    RECT r{};
    r.top = column;
    r.left = LVIR_LABEL;
    ::SendMessageW(ListWindow(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    POINT p{r.left + 12, (r.top + r.bottom) / 2};
    ::ClientToScreen(ListWindow(), &p);
    return p;
  }
  // Left of the header's middle, or right of it: two clicks in a row that land apart are no
  // double-click.
  POINT HeaderPoint(int column, bool right = false) {
    const HWND header = reinterpret_cast<HWND>(::SendMessageW(ListWindow(), LVM_GETHEADER, 0, 0));
    RECT r{};
    ::SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2 + (right ? 20 : -20), (r.top + r.bottom) / 2};
    ::ClientToScreen(header, &p);
    return p;
  }
  // The left button pressed and released at the point, which the inputs carry, with Ctrl held
  // when asked.
  void Click(POINT at, bool withCtrl = false) {
    ASSERT_TRUE(testing::MouseTo(at));
    std::vector<INPUT> inputs;
    auto key = [&](bool up) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = VK_CONTROL;
      input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      inputs.push_back(input);
    };
    if (withCtrl) key(false);
    inputs.push_back(testing::AbsoluteMouseInput(at, MOUSEEVENTF_LEFTDOWN));
    inputs.push_back(testing::AbsoluteMouseInput(at, MOUSEEVENTF_LEFTUP));
    if (withCtrl) key(true);
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  }
  void DoubleClick(POINT at) {
    ASSERT_TRUE(testing::MouseTo(at));
    testing::DoubleClickInputAt(at, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  }
  // A click, or a double click, at the point that the list handles only once the pointer has
  // moved on to another point, as on a busy machine: the buttons' input carries its point and
  // waits queued while the pointer moves; then Shift, whose toggle state flips once the thread
  // takes it, shows when the list has handled the click and what followed it.
  void ClickHandledAfterThePointerLeft(POINT at, POINT pointerThen, bool doubleClick) {
    ASSERT_TRUE(testing::MouseTo(at));
    // One time stamp: a double click however late the system takes it.
    const DWORD now = ::GetTickCount();
    std::vector<INPUT> inputs(doubleClick ? 4 : 2);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      inputs[i] = testing::AbsoluteMouseInput(at, i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN);
      inputs[i].mi.time = now;
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    ASSERT_TRUE(testing::MouseTo(pointerThen, testing::WhileMoving::kLeaveQueuedInput));
    const SHORT toggle = ::GetKeyState(VK_SHIFT) & 1;
    widgets::test::SendKey(VK_SHIFT);
    ASSERT_TRUE(PumpUntil([&] { return (::GetKeyState(VK_SHIFT) & 1) != toggle; }));
  }
  // The left button pressed on a row's text and the row dragged onto another row's text, then
  // released there.
  void DragRow(int from, POINT target) {
    StartDrag(from);
    ASSERT_TRUE(testing::MouseTo(target));
    Settle();
    INPUT up = testing::AbsoluteMouseInput(target, MOUSEEVENTF_LEFTUP);
    ::SendInput(1, &up, sizeof(INPUT));
    ASSERT_TRUE(PumpUntil([&] { return !Widget().Dragging(); }));
  }
  // The left button pressed on the row's text and moved a little: the drag has begun. The moves
  // are queued with the press: the window looks for them in a loop of its own while it handles
  // the press.
  void StartDrag(int from) {
    const POINT start = TextPoint(from);
    ASSERT_TRUE(testing::MouseTo(start));
    INPUT inputs[3] = {testing::AbsoluteMouseInput(start, MOUSEEVENTF_LEFTDOWN),
                       testing::AbsoluteMouseInput({start.x + 8, start.y + 3}),
                       testing::AbsoluteMouseInput({start.x + 16, start.y + 6})};
    ::SendInput(3, inputs, sizeof(INPUT));
    ASSERT_TRUE(PumpUntil([&] { return Widget().Dragging(); }));
  }
  bool DropMarked(int row) {
    return (::SendMessageW(ListWindow(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_DROPHILITED) & LVIS_DROPHILITED) != 0;
  }
  // The rules' names in the list's own order.
  std::vector<std::string> ListOrder() {
    std::vector<std::string> names;
    for (int i = 0; i < tree.rules->GetItemCount(); ++i) names.push_back(tree.rules->GetItem(Value::Int32(i))->GetName());
    return names;
  }
  // Handles what the input caused: a message the desktop answers, then the thread's queue.
  void Settle() {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(::GetDesktopWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
    Fence();
  }
  // The rule's Enabled: "true", "false" or "empty".
  std::string Enabled(std::string_view rule) {
    const Value value = Rule(rule)->GetParamDef("Enabled", Value());
    return value.IsEmpty() ? "empty" : value.ToBool() ? "true" : "false";
  }

  testing::RulesTree tree;
  // What the list shows when not the rules themselves.
  RefPtr<IUIElement> boundElement;
  // What a test adds to the list before its window attaches (columns, commands).
  std::function<void()> beforeAttach;
  TPreferencesUI::Store preferences;
  RefPtr<TUIElement> languages;
  RefPtr<TKindsWindow> window;
  RefPtr<TGroupCountingEngine> engine;
  RefPtr<TUIListViewControl> list;

 private:
  std::optional<testing::TemplateScope> templates_;
};

}  // namespace cadrelle::listtest
