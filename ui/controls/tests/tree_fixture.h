#pragma once
// The tree view tests' fixture: an application object "App" built over the programs' real
// templates (options from "OptionsPredefinedStructure", the rule root from
// "BLPredefinedStructure" with the default rule and three rules), and a shown window with a
// navigation history and a counting undo engine that holds a "treeview" made from a UI
// description: node types for App, the options, the general options, the default rule, the
// rule list and its rules, and the pseudo node "CheckForUpdatesOptions".
#include <windows.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "support/tests/helpers/cursor_input.h"
#include "support/tests/helpers/rule_xml.h"
#include "support/tests/helpers/source_files.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/tests/kinds_input.h"
#include "ui/controls/tests/ui_root_fixture.h"
#include "ui/controls/tree/tree_view_control.h"
#include "ui/core/undo/base_undo_redo.h"
#include "ui/widgets/tree_view.h"

namespace cadrelle::controltest {

// The application object as the configuration program's is typed.
class TTreeTestApp : public TUIElement {
 protected:
  void Initialize() override {
    TUIElement::Initialize();
    typeName_ = "App";
  }
};

// A window whose navigation history is its child "navigation_history" and whose undo engine
// counts its groups.
class TTreeWindow : public TStandInWindow {
 public:
  bool HasContext() override { return true; }
  RefPtr<IUINavigationHistory> GetWindowNavigationHistory() override {
    return FindChild("navigation_history").Query<IUINavigationHistory>();
  }
  RefPtr<IUIElement> GetUndoRedoEngine() override { return engine; }
  RefPtr<IUIElement> engine;
};

// The node types of the settings overview, as a UI description gives them.
inline constexpr std::string_view kSettingsTree = R"(<control name="tree" type="treeview">
  <params>
    <param name="Left">10</param><param name="Top">10</param>
    <param name="Width">300</param><param name="Height">260</param>
    <param name="ChangeDelay">400</param>
  </params>
  <nodetypes>
    <content>
      <nodetype name="App" HasChildren="-1" ChildrenType="static">
        <nodedefs>
          <content>
            <nodedef name="Options" ObjectName="Options"/>
            <nodedef name="DefaultWindowRule" ObjectName="BL/DefaultWindowRule"/>
            <nodedef name="Hidden" ObjectName="-undefined-"/>
            <nodedef name="window_rules" ObjectName="BL/window_rules"/>
            <nodedef name="Updates" Pseudo="-1" NodeTypeName="CheckForUpdatesOptions"/>
          </content>
        </nodedefs>
      </nodetype>
      <nodetype name="OPTIONS" CaptionValue="Options" HasChildren="-1" ChildrenType="static"
                IconValue="\icon={\type=icoresource\value=ActionsOptions}">
        <nodedefs>
          <content>
            <nodedef name="General" ObjectName="General"/>
          </content>
        </nodedefs>
      </nodetype>
      <nodetype name="GENERALOPTIONS" CaptionValue="General" Checkbox="-1" CheckedName=""/>
      <nodetype name="DEFAULTWINDOWRULE" CaptionValue="All windows" Checkbox="-1" CheckedName="Enabled"
                IconValue="\icon={\type=icoresource\value=RulesAllWindows}"/>
      <nodetype name="WINDOWRULES" CaptionValue="Rules" HasChildren="-1" ChildrenType="list"
                IconType="param" IconValue="IconValue"/>
      <nodetype name="WINDOWRULE" CaptionType="param" CaptionValue="description" Checkbox="-1" CheckedName="Enabled"
                IconValue="\icon={\type=icoresource\value=RulesWindow}"/>
      <nodetype name="CheckForUpdatesOptions" CaptionValue="Check for updates"
                ControlToContextAssignment="default=check_for_updates_options_panel"/>
    </content>
  </nodetypes>
</control>)";

inline std::string RuleWithDescription(std::string_view name, std::string_view description) {
  std::string rule = testing::rulexml::Rule(name, testing::rulexml::Class(name));
  rule.insert(rule.find('>'), " description=\"" + std::string(description) + "\"");
  return rule;
}

// A key's press or release appended to the inputs of one SendInput.
inline void AddKey(std::vector<INPUT>& inputs, WORD vk, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = flags;
  inputs.push_back(input);
}

class TreeTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    EnsureUIRootClasses();
    InstallControlServices();
    static std::once_flag once;
    std::call_once(once, [] {
      RegisterTreeViewClasses();
      RegisterObjectClass(ClassRef<TTreeTestApp>, "test_treeapp");
      RegisterObjectClass(ClassRef<TTreeWindow>, "test_treewindow");
    });
    SetModelMessageBox([](const std::wstring&, const std::wstring&, unsigned) { return IDOK; });
    ReleaseTemplateSet();
    templates_ = CreateBOMObject("Templates");
    LoadBOMObjectFromText(templates_.get(), testing::ReadSourceFile("resources/iniresource/BL_Templates.ini"));
    // What the configuration program adds over the shared templates (its document names the
    // shared one as its partial load, which is loaded just above).
    std::string own = testing::ReadSourceFile("resources/iniresource/UI_Templates.ini");
    const std::string partial = R"(partial_load="\file=res:iniresource/BL_Templates.ini")";
    if (const auto at = own.find(partial); at != std::string::npos) own.erase(at, partial.size());
    LoadBOMObjectFromText(templates_.get(), own);
    // The default rule's exclusions come from their own document, as its template loads them.
    const std::string factory = testing::ReadSourceFile("resources/iniresource/FactoryExclusions.ini");
    const auto from = factory.find("<conditions"), to = factory.find("</conditions>");
    const std::string exclusions =
        from == std::string::npos || to == std::string::npos ? std::string() : factory.substr(from, to + 13 - from);
    app = CreateBOMObject("test_treeapp", "App").Query<TUIElement>();
    LoadBOMObjectFromText(app.get(), "<App><Options type=\"Options\" template=\"OptionsPredefinedStructure\"/>"
                                     "<BL type=\"BL\" template=\"BLPredefinedStructure\">"
                                     "<DefaultWindowRule type=\"DEFAULTWINDOWRULE\" template=\"DefaultWindowRule\">" +
                                         exclusions + "</DefaultWindowRule>"
                                     "<window_rules type=\"WINDOWRULES\"><content>" +
                                         RuleWithDescription("Notepad", "Notepad rule") +
                                         RuleWithDescription("Paint", "Paint rule") +
                                         RuleWithDescription("Calc", "Calc rule") +
                                         "</content></window_rules></BL></App>");
    AttachRoot(app.get());
    ASSERT_TRUE(app->IsAttached());
    window = CreateBOMObject("test_treewindow{Left=30\\Top=30\\Width=420\\Height=330}", "window").Query<TTreeWindow>();
    window->GetChildren()->Add(CreateBOMObject("navigation_history", "navigation_history"));
    RefPtr<TGroupCountingEngine> counting = TAbstractObject::Create<TGroupCountingEngine>();
    counting->SetName("undo_redo");
    window->engine = RefPtr<IUIElement>(counting.get());
    engine = counting;
  }

  void TearDown() override {
    if (window && window->IsAttached()) DetachRoot(window.get());
    window.reset();
    if (app && app->IsAttached()) DetachRoot(app.get());
    app.reset();
    ReleaseTemplateSet();
    templates_.reset();
    SetModelMessageBox(nullptr);
    ControlTest::TearDown();
  }

  // The tree made from the description (with the params given on top), bound to the
  // application object, in the shown window.
  RefPtr<TUITreeViewControl> OpenTree(std::string_view extraParams = {}, std::string_view description = kSettingsTree) {
    RefPtr<IBOMObject> made = CreateBOMObject("treeview", "tree");
    LoadBOMObjectFromText(made.get(), description);
    RefPtr<TUITreeViewControl> tree = made.Query<TUITreeViewControl>();
    if (!extraParams.empty()) {
      RefPtr<IBOMObject> params = CreateBOMObject(std::string("treeview{") + std::string(extraParams) + "}", "x");
      for (const std::string& name : params->GetParamNames(0, 0)) {
        Value value;
        params->FindParam(name, value);
        if (!made->HasParam(name)) made->AddParam(name, value, kParamPersistable);
        else made->SetParam(name, value);
      }
    }
    window->AddContentItem(made);
    AttachRoot(window.get());
    tree->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(app.get())));
    window->Realize();
    PumpUntil([&] { return ::IsWindowVisible(Widget(*tree).HandleIfExists()) != FALSE; });
    return tree;
  }

  static widgets::TreeView& Widget(TUITreeViewControl& tree) { return *tree.GetTreeWidget(); }
  static std::string PathOf(TUITreeViewControl& tree) { return ParamText(&tree, "CurrentPath", ""); }
  static POINT ScreenOf(TUITreeViewControl& tree, POINT client) {
    ::ClientToScreen(Widget(tree).HandleIfExists(), &client);
    return client;
  }
  static int ItemCount(TUITreeViewControl& tree) {
    return static_cast<int>(::SendMessageW(Widget(tree).HandleIfExists(), TVM_GETCOUNT, 0, 0));
  }
  static std::wstring SelectedText(TUITreeViewControl& tree) {
    return Widget(tree).ItemText(Widget(tree).Selected());
  }
  // The item of the node at the path (made when missing), or null.
  static HTREEITEM ItemAt(TUITreeViewControl& tree, std::string_view path) {
    RefPtr<IUITVNode> node = tree.RootNode();
    std::size_t start = 0;
    while (node && start <= path.size()) {
      const std::size_t end = std::min(path.find('/', start), path.size());
      node->CreateChildren();
      node = node->FindChild(path.substr(start, end - start));
      start = end + 1;
    }
    return node ? node->GetTreeNode() : nullptr;
  }
  // A point in the item's row on its text, in screen coordinates.
  static POINT ScreenPointOf(TUITreeViewControl& tree, HTREEITEM item) {
    const RECT text = Widget(tree).ItemRect(item, true);
    POINT point{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
    ::ClientToScreen(Widget(tree).HandleIfExists(), &point);
    return point;
  }
  // A point near the left edge of the item's state icon (client coordinates), found by the
  // tree's hit test.
  static std::optional<POINT> StateIconPoint(TUITreeViewControl& tree, HTREEITEM item) {
    const RECT text = Widget(tree).ItemRect(item, true);
    const int y = (text.top + text.bottom) / 2;
    for (int x = 0; x < text.left; ++x) {
      UINT flags = 0;
      if (Widget(tree).HitTest(POINT{x, y}, &flags) == item && (flags & TVHT_ONITEMSTATEICON)) {
        return POINT{x + 2, y};
      }
    }
    return std::nullopt;
  }
  // A left click at the point (screen coordinates), which the button's inputs carry, with the
  // modifier key held when given.
  static void ClickAt(POINT screen, WORD modifier = 0) {
    testing::MouseTo(screen);
    std::vector<INPUT> inputs;
    auto key = [&](WORD vk, DWORD flags) { AddKey(inputs, vk, flags); };
    if (modifier) key(modifier, 0);
    inputs.push_back(testing::AbsoluteMouseInput(screen, MOUSEEVENTF_LEFTDOWN));
    inputs.push_back(testing::AbsoluteMouseInput(screen, MOUSEEVENTF_LEFTUP));
    if (modifier) key(modifier, KEYEVENTF_KEYUP);
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  }
  std::string Param(IBOMObject* object, std::string_view name) { return ParamText(object, name, ""); }
  RefPtr<IUIElement> Rule(std::string_view name) {
    return app->FindByPath("/BL/window_rules/" + std::string(name)).Query<IUIElement>();
  }

  RefPtr<TUIElement> app;
  RefPtr<TTreeWindow> window;
  RefPtr<TGroupCountingEngine> engine;

 private:
  RefPtr<IBOMObject> templates_;
};

}  // namespace cadrelle::controltest
