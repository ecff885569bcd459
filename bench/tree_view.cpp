// The tree view over 1,000 window rules made on the programs' own templates: the tree built for
// the rule list as its visible root (its node types read from a description), the list opened
// and the path to the last rule followed, against a bare WC_TREEVIEW into which the same captions are inserted
// under one top-level item that is then expanded and whose last child is selected. Before
// timing, both trees' captions and selections are compared.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/ui_bench_window.h"
#include "foundation/templates/template_library.h"
#include "model/rules/model_consts.h"
#include "model/rules/model_registration.h"
#include "model/rules/rule_kinds_registration.h"
#include "support/text/encoding.h"
#include "ui/controls/tree/tree_view_control.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/tree_view.h"

using namespace cadrelle;

namespace {

constexpr int kRules = 1000;

constexpr std::string_view kTree = R"(<control name="rules_tree" type="treeview">
  <params>
    <param name="Align">alClient</param><param name="SkipItemChangeLogging">-1</param>
    <param name="RootIsVisible">-1</param>
  </params>
  <nodetypes>
    <content>
      <nodetype name="WINDOWRULES" CaptionValue="Rules" HasChildren="-1" ChildrenType="list"/>
      <nodetype name="WINDOWRULE" CaptionType="param" CaptionValue="description"/>
    </content>
  </nodetypes>
</control>)";

std::vector<std::wstring> MakeCaptions() {
  std::vector<std::wstring> captions;
  for (int i = 0; i < kRules; ++i) captions.push_back(L"Rule " + std::to_wstring(i));
  return captions;
}

struct Subject {
  RefPtr<IBOMObject> library;
  RefPtr<TBOMObject> root;
  RefPtr<bench::TBenchWindow> window;
  RefPtr<TUITreeViewControl> tree;

  bool Build(const std::vector<std::wstring>& captions) {
    root = CreateBOMObject("object", "App").Query<TBOMObject>();
    library = CreateBOMObject("object", "Library");
    LoadBOMObjectFromText(library.get(), R"(<App><Templates ownstorage="\file=res:iniresource/BL_Templates.ini"/></App>)");
    if (!FindTemplate("WindowRulePredefinedStructure")) return false;
    auto bl = root->AddNewChild("object", "BL").Query<TBOMObject>();
    auto rules = bl->AddNewChild(kWindowRulesType, "window_rules").Query<TBOMObject>();
    for (int i = 0; i < kRules; ++i) {
      RefPtr<IBOMObject> rule = CreateBOMObject(kWindowRuleType, "rule" + std::to_string(i));
      if (!rule) return false;
      rule->SetParam("description", Value(captions[i]));
      rules->AddContentItem(rule);
    }
    root->Attach(nullptr);
    window = CreateBOMObject("bench_window{Width=520\\Height=400\\Visible=0}", "window").Query<bench::TBenchWindow>();
    RefPtr<IBOMObject> made = CreateBOMObject("treeview", "rules_tree");
    LoadBOMObjectFromText(made.get(), kTree);
    RefPtr<IBOMObject>(window.get()).Query<TBOMObject>()->AddContentItem(made);
    tree = made.Query<TUITreeViewControl>();
    RefPtr<IBOMObject>(window.get()).Query<IBOMObjectSlave>()->Attach(nullptr);
    window->Realize();
    Run();
    return Widget() && Widget()->Count() == kRules + 1;
  }
  widgets::TreeView* Widget() { return tree->GetTreeWidget(); }
  // Built anew for the root, the list opened on the way to the last rule.
  void Run() {
    tree->SetParam("UIElement", Value());
    tree->SetParam("CurrentPath", Value("rule" + std::to_string(kRules - 1)));
    tree->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(root->FindByPath("BL/window_rules").Query<IUIElement>().get())));
  }
  void Release() {
    tree->SetParam("UIElement", Value());
    RefPtr<IBOMObject>(window.get()).Query<IBOMObjectSlave>()->Detach();
    window.reset();
    tree.reset();
    root->Detach();
    ReleaseTemplateSet();
  }
};

struct Floor {
  HWND parent = nullptr;
  HWND tree = nullptr;
  const std::vector<std::wstring>* captions = nullptr;

  bool Build(const std::vector<std::wstring>& all) {
    captions = &all;
    parent = ::CreateWindowExW(0, L"STATIC", L"floor", WS_OVERLAPPEDWINDOW, 0, 0, 520, 400, nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
    tree = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                             WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                             0, 0, 500, 360, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    Run();
    return ::SendMessageW(tree, TVM_GETCOUNT, 0, 0) == kRules + 1;
  }
  HTREEITEM Insert(HTREEITEM under, const std::wstring& text) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = under ? under : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(text.c_str());
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }
  void Run() {
    ::SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    ::SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
    const HTREEITEM rules = Insert(nullptr, L"Rules");
    HTREEITEM last = nullptr;
    for (const std::wstring& caption : *captions) last = Insert(rules, caption);
    ::SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
    ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(rules));
    ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(last));
  }
  void Release() { ::DestroyWindow(parent); }
};

std::wstring TextOf(HWND tree, HTREEITEM item) {
  wchar_t buffer[128] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = buffer;
  data.cchTextMax = 128;
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return buffer;
}

// Every caption in order and the selected one, of a tree's window.
std::vector<std::wstring> Shown(HWND tree) {
  std::vector<std::wstring> texts;
  auto next = [&](HTREEITEM item, UINT code) {
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  };
  for (HTREEITEM top = next(nullptr, TVGN_ROOT); top; top = next(top, TVGN_NEXT)) {
    texts.push_back(TextOf(tree, top));
    for (HTREEITEM child = next(top, TVGN_CHILD); child; child = next(child, TVGN_NEXT)) texts.push_back(TextOf(tree, child));
  }
  texts.push_back(L"selected: " + TextOf(tree, next(nullptr, TVGN_CARET)));
  return texts;
}

}  // namespace

int main() {
  bench::RegisterBenchWindowClasses();
  RegisterTreeViewClasses();
  RegisterRuleModelClasses();
  RegisterRuleRootClasses();
  RegisterRuleKindClasses();

  const std::vector<std::wstring> captions = MakeCaptions();
  Subject subject;
  Floor floor;
  if (!subject.Build(captions) || !floor.Build(captions)) {
    std::printf("tree_view: the trees were not built (templates, rules or windows)\n");
    return 1;
  }
  if (Shown(subject.Widget()->HandleIfExists()) != Shown(floor.tree) ||
      ParamText(subject.tree.get(), "CurrentPath", "") != "rule" + std::to_string(kRules - 1)) {
    std::printf("tree_view: the tree shows other captions or another selection than the floor\n");
    return 1;
  }
  const auto run = bench::TimePair([&](long n) { for (long i = 0; i < n; ++i) subject.Run(); },
                                   [&](long n) { for (long i = 0; i < n; ++i) floor.Run(); });
  // The goal is 0.2 of the bare tree (the full run reads about 0.5, the quick run 0.23 to 0.39 on
  // a loaded machine); the guard is the default third of the goal.
  bench::Report("tree: 1,000 rules built, opened and the last one selected (trees)", 1 / run.subject,
                1 / run.baseline, "trees", bench::AtLeast(0.2));
  subject.Release();
  floor.Release();
  return bench::ExitCode();
}
