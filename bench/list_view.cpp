// The list control over 1,000 window rules made on the programs' own templates, two columns
// (the rule's name, its caption criterion) with check boxes, each figure against a bare
// WC_LISTVIEW doing the same with the same texts in the same order:
// - filled: every row deleted and the 1,000 rows made again (the control's rows, cells and
//   bindings; the floor inserts the two texts and the check state of each row), then sorted by
//   the first column, as a list whose headers sort does at every fill;
// - header-sorted: a click on the first column's header reverses the order (the control reads
//   the column's texts and sorts the window's rows; the floor sorts by its own texts);
// - filtered by a two-word text: the list bound to a new text-filter accessor of the rules
//   whose names hold both words in any order and case (the converter's way: a new accessor per
//   search; the former one lets go of the rules when the list stops listening), filled and
//   sorted; the floor deletes its rows and inserts the matching ones, then sorts.
// Before timing, the rows' texts of both lists are compared after each step.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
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
#include "ui/controls/lists/list_view_control.h"
#include "ui/core/proxy/proxy_registration.h"
#include "ui/core/proxy/text_filter_accessor.h"
#include "ui/widgets/row_list_view.h"

using namespace cadrelle;

namespace {

constexpr int kRules = 1000;
constexpr const char* kWords[] = {"alpha", "bravo", "charlie", "delta", "echo",
                                  "foxtrot", "golf", "hotel", "india", "juliet"};
// Two words in another order and case than the names hold them: 20 of the 1,000 rules.
constexpr const wchar_t* kSearch = L"Golf  CHARLIE";

struct RuleTexts {
  std::wstring name, caption;
};

// Names of two words and a number, in no order; captions of the number.
std::vector<RuleTexts> MakeTexts() {
  std::vector<RuleTexts> texts;
  for (int i = 0; i < kRules; ++i) {
    const int n = (i * 7919) % kRules;
    wchar_t number[16];
    std::swprintf(number, 16, L"%04d", n);
    texts.push_back({AnsiToWide(kWords[n % 10]) + L" " + AnsiToWide(kWords[(n / 10) % 10]) + L" " + number,
                     std::wstring(L"caption ") + number});
  }
  return texts;
}

// Every word of the search in the text, case ignored: the text filter's rule.
bool Matches(std::wstring text) {
  std::wstring search = kSearch;
  ::CharLowerBuffW(search.data(), static_cast<DWORD>(search.size()));
  ::CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  for (std::size_t start = 0; start < search.size();) {
    std::size_t end = search.find(L' ', start);
    if (end == std::wstring::npos) end = search.size();
    if (end > start && text.find(search.substr(start, end - start)) == std::wstring::npos) return false;
    start = end + 1;
  }
  return true;
}

std::string CaptionCriterionPath() {
  return std::string(kRuleCriterionsPath) + "/" + std::string(kCaptionCriterionType);
}

// ------------------------------------------------------------------------- the subject

struct Subject {
  RefPtr<IBOMObject> library;  // the templates
  RefPtr<TBOMObject> root;
  RefPtr<IUIElement> rules;
  RefPtr<bench::TBenchWindow> window;
  RefPtr<TUIListViewControl> list;

  bool Build(const std::vector<RuleTexts>& texts) {
    root = CreateBOMObject("object", "App").Query<TBOMObject>();
    library = CreateBOMObject("object", "Library");
    LoadBOMObjectFromText(library.get(), R"(<App><Templates ownstorage="\file=res:iniresource/BL_Templates.ini"/></App>)");
    if (!FindTemplate("WindowRulePredefinedStructure")) return false;
    auto bl = root->AddNewChild("object", "BL").Query<TBOMObject>();
    auto ruleList = bl->AddNewChild(kWindowRulesType, "window_rules").Query<TBOMObject>();
    for (const RuleTexts& t : texts) {
      RefPtr<IBOMObject> rule = CreateBOMObject(kWindowRuleType, WideToAnsi(t.name));
      RefPtr<IBOMObject> criterion = rule ? rule->FindByPath(CaptionCriterionPath()) : nullptr;
      if (!criterion) return false;
      criterion->SetParam("criterion_text", Value(t.caption));
      ruleList->AddContentItem(rule);
    } 
    root->Attach(nullptr);
    rules = RefPtr<IBOMObject>(ruleList.get()).Query<IUIElement>();

    window = CreateBOMObject("bench_window{Width=520\\Height=400\\Visible=0}", "window").Query<bench::TBenchWindow>();
    auto node = RefPtr<IBOMObject>(window.get()).Query<TBOMObject>();
    node->AddContentItem(CreateBOMObject(
        "listview{Align=alClient\\Checkbox=-1\\CheckedName=Enabled\\ColumnClick=-1}", "rules_list"));
    list = node->FindChild("rules_list").Query<TUIListViewControl>();
    AddColumn("name_column", "", "name");
    AddColumn("caption_column", CaptionCriterionPath(), "criterion_text");
    RefPtr<IBOMObject>(window.get()).Query<IBOMObjectSlave>()->Attach(nullptr);
    Bind(rules.get());
    window->Realize();
    return Widget() && Widget()->RowCount() == kRules;
  }
  void AddColumn(const std::string& name, const std::string& sourceObject, const std::string& sourceParam) {
    RefPtr<IBOMObject> column = CreateBOMObject("uiListViewColumn{Width=200}", name);
    RefPtr<IBOMObject> cell = column->FindByPath("cell");
    cell->SetParam("SourceObject", Value(sourceObject));
    cell->SetParam("SourceParam", Value(sourceParam));
    list->FindByPath("columns").Query<TBOMObject>()->AddContentItem(column);
  }
  void Bind(IUIElement* element) {
    list->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(element)));
  }
  widgets::RowListView* Widget() { return dynamic_cast<widgets::RowListView*>(list->GetControl()); }

  // The list's rows made again: a change of VisibleItems fills anew (both values show all).
  void Fill() {
    shortened = !shortened;
    list->SetParam("VisibleItems", Value::Int32(shortened ? kRules : -1));
  }
  bool shortened = false;
  void HeaderClick() { ClickHeader(Widget()->HandleIfExists()); }
  // A new accessor of the rules with the search, as "advanced_access" makes one per search.
  void Filter() {
    RefPtr<IUISingleSourceProxy> accessor = CreateBOMObject("bomuitextfilteraccessor", "window_rules").Query<IUISingleSourceProxy>();
    accessor->SetParam("ParamName", Value("name"));
    accessor->SetParam("ValueToCheck", Value(std::wstring(kSearch)));
    accessor->AttachSource(rules.get());
    Bind(accessor.get());
  }
  void Release() {
    Bind(nullptr);
    RefPtr<IBOMObject>(window.get()).Query<IBOMObjectSlave>()->Detach();
    window.reset();
    list.reset();
    root->Detach();
    ReleaseTemplateSet();
  }

  static void ClickHeader(HWND listWindow) {
    NMLISTVIEW click{};
    click.hdr.hwndFrom = listWindow;
    click.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(listWindow));
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = 0;
    ::SendMessageW(::GetParent(listWindow), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
  }
};

// --------------------------------------------------------------------------- the floor

LRESULT CALLBACK FloorParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct Floor {
  HWND parent = nullptr;
  HWND list = nullptr;
  const std::vector<RuleTexts>* texts = nullptr;
  int direction = 1;

  bool Build(const std::vector<RuleTexts>& all) {
    texts = &all;
    WNDCLASSW cls{};
    cls.lpfnWndProc = FloorParentProc;
    cls.hInstance = ::GetModuleHandleW(nullptr);
    cls.lpszClassName = L"CadrelleBenchListParent";
    ::RegisterClassW(&cls);
    parent = ::CreateWindowExW(0, cls.lpszClassName, L"floor", WS_OVERLAPPEDWINDOW, 0, 0, 520, 400, nullptr, nullptr,
                               cls.hInstance, nullptr);
    ::SetWindowLongPtrW(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    RECT client{};
    ::GetClientRect(parent, &client);
    list = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                             WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, client.right, client.bottom,
                             parent, reinterpret_cast<HMENU>(1), cls.hInstance, nullptr);
    ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    for (int c = 0; c < 2; ++c) {
      LVCOLUMNW column{};
      column.mask = LVCF_WIDTH | LVCF_TEXT;
      column.cx = 200;
      column.pszText = const_cast<wchar_t*>(L"");
      ::SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
    Fill();
    return ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == kRules;
  }

  // The rows of the rules that pass, each with its two texts and its check state.
  void Rows(bool filtered) {
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    int row = 0;
    for (std::size_t i = 0; i < texts->size(); ++i) {
      const RuleTexts& t = (*texts)[i];
      if (filtered && !Matches(t.name)) continue;
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
      item.iItem = row;
      item.pszText = const_cast<wchar_t*>(t.name.c_str());
      item.lParam = static_cast<LPARAM>(i);
      item.stateMask = LVIS_STATEIMAGEMASK;
      item.state = INDEXTOSTATEIMAGEMASK(2);
      const int at = static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
      LVITEMW sub{};
      sub.iSubItem = 1;
      sub.pszText = const_cast<wchar_t*>(t.caption.c_str());
      ::SendMessageW(list, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&sub));
      ++row;
    }
    Sort();
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  }
  void Fill() { Rows(false); }
  void Filter() { Rows(true); }
  void HeaderClick() { Subject::ClickHeader(list); }
  void Sort() {
    ::SendMessageW(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(this),
                   reinterpret_cast<LPARAM>(+[](LPARAM a, LPARAM b, LPARAM self) -> int {
                     const Floor& floor = *reinterpret_cast<const Floor*>(self);
                     const std::wstring& x = (*floor.texts)[static_cast<std::size_t>(a)].name;
                     const std::wstring& y = (*floor.texts)[static_cast<std::size_t>(b)].name;
                     return floor.direction * (::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, x.c_str(),
                                                                static_cast<int>(x.size()), y.c_str(),
                                                                static_cast<int>(y.size())) -
                                               CSTR_EQUAL);
                   }));
  }
  void Release() { ::DestroyWindow(parent); }
};

LRESULT CALLBACK FloorParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == LVN_COLUMNCLICK)
    if (auto* floor = reinterpret_cast<Floor*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
      floor->direction = -floor->direction;
      floor->Sort();
      return 0;
    }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// ------------------------------------------------------------------------------ checks

std::vector<std::wstring> FloorColumn(HWND list, int column) {
  std::vector<std::wstring> texts;
  const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t buffer[128] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 128;
    ::SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
    texts.emplace_back(buffer);
  }
  return texts;
}

std::vector<std::wstring> SubjectColumn(widgets::RowListView& widget, int column) {
  std::vector<std::wstring> texts;
  for (int i = 0; i < widget.RowCount(); ++i) texts.push_back(widget.ItemText(i, column));
  return texts;
}

bool SameRows(Subject& subject, Floor& floor, const char* step, std::size_t expected) {
  for (int column : {0, 1}) {
    const std::vector<std::wstring> a = SubjectColumn(*subject.Widget(), column), b = FloorColumn(floor.list, column);
    if (a != b || a.size() != expected) {
      std::printf("after %s, column %d: the list shows %zu rows, the floor %zu, %zu expected%s\n", step, column,
                  a.size(), b.size(), expected, a.size() == b.size() && a.size() == expected ? " (texts differ)" : "");
      return false;
    }
  }
  return true;
}

}  // namespace

int main() {
  bench::RegisterBenchWindowClasses();
  RegisterProxyClasses();
  RegisterListViewClasses();
  RegisterRuleModelClasses();
  RegisterRuleRootClasses();
  RegisterRuleKindClasses();

  const std::vector<RuleTexts> texts = MakeTexts();
  const std::size_t matching =
      static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), [](const RuleTexts& t) { return Matches(t.name); }));
  Subject subject;
  Floor floor;
  if (!subject.Build(texts) || !floor.Build(texts)) {
    std::printf("list_view: the lists were not built (templates, rules or windows)\n");
    return 1;
  }
  // The same rows after each step, with the floor doing what the list did.
  if (!SameRows(subject, floor, "the fill", kRules)) return 1;

  subject.HeaderClick();
  floor.HeaderClick();
  if (!SameRows(subject, floor, "a header click", kRules)) return 1;

  subject.Filter();
  floor.Filter();
  if (!SameRows(subject, floor, "the filter", matching)) return 1;

  subject.Bind(subject.rules.get());
  floor.Fill();
  if (!SameRows(subject, floor, "binding the rules again", kRules)) return 1;

  const auto fill = bench::TimePair([&](long n) { for (long i = 0; i < n; ++i) subject.Fill(); },
                                    [&](long n) { for (long i = 0; i < n; ++i) floor.Fill(); });
  // The goals are 0.2 of the bare list each. The full run reads about 0.12 (fill), 0.05 to 0.08
  // (sort) and 0.07 to 0.1 (filter), the quick run as low as 0.04, 0.047 and 0.048 on a loaded
  // machine: the guards are about a third of those lowest quick levels.
  bench::Report("list: 1,000 rules filled (fills)", 1 / fill.subject, 1 / fill.baseline, "fills",
                bench::AtLeast(0.2, 0.013));
  const auto sort = bench::TimePair([&](long n) { for (long i = 0; i < n; ++i) subject.HeaderClick(); },
                                    [&](long n) { for (long i = 0; i < n; ++i) floor.HeaderClick(); });
  bench::Report("list: 1,000 rows header-sorted (sorts)", 1 / sort.subject, 1 / sort.baseline, "sorts",
                bench::AtLeast(0.2, 0.015));
  const auto filter = bench::TimePair([&](long n) { for (long i = 0; i < n; ++i) subject.Filter(); },
                                      [&](long n) { for (long i = 0; i < n; ++i) floor.Filter(); });
  bench::Report("list: 1,000 rules filtered by two words (filters)", 1 / filter.subject, 1 / filter.baseline,
                "filters", bench::AtLeast(0.2, 0.015));

  subject.Release();
  floor.Release();
  return bench::ExitCode();
}
