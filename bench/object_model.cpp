// The object model at the size of a large rule set: building, attaching and dropping a tree of
// 1,000 rules (about 14,000 nodes), and looking params up by name. Baselines, measured in the
// same run: the same shape built from plain structs, lookups in a hash map per node, and the
// path walked through the plain tree with a hash index of each node's items.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/harness.h"
#include "foundation/objectmodel/bom_object.h"
#include "foundation/objectmodel/object_names.h"

using namespace cadrelle;

namespace {

constexpr int kRules = 1000;
const char* const kParamNames[] = {
    "Enabled",   "minimize_mode", "run_at_startup", "Caption",     "class_name", "file_name",
    "hotkey",    "Weight",        "item_index",     "Description", "tray_icon",  "NeedToRestart"};

// Built by appending: GCC 12 warns falsely about Numbered("text", ...).
std::string Numbered(const char* prefix, int number) {
  std::string text(prefix);
  text.append(std::to_string(number));
  return text;
}

RefPtr<TBOMObject> NewNode(const std::string& name) {
  auto node = TAbstractObject::Create<TBOMObject>();
  node->SetName(name);
  return node;
}

void AddItems(TBOMObject& owner, const char* prefix, int count, int params) {
  for (int i = 0; i < count; ++i) {
    auto item = NewNode(Numbered(prefix, i));
    for (int p = 0; p < params; ++p) item->AddParam(kParamNames[p], Value(p), kParamPersistable);
    owner.AddContentItem(item);
  }
}

// One rule: its params, the containers "conditions", "triggers" and "actions", a condition
// with three criteria, two triggers with an agent each and two actions.
RefPtr<TBOMObject> BuildRule(int index) {
  auto rule = NewNode(Numbered("rule", index));
  for (const char* name : kParamNames) rule->AddParam(name, Value(index), kParamPersistable);
  auto conditions = NewNode("conditions");
  auto condition = NewNode("DefaultCondition");
  AddItems(*condition, "criterion", 3, 3);
  conditions->AddContentItem(condition);
  auto triggers = NewNode("triggers");
  AddItems(*triggers, "trigger", 2, 2);
  for (int i = 0; i < 2; ++i) {
    auto trigger = triggers->GetContent()->GetItemI(i).Query<TBOMObject>();
    AddItems(*trigger, "agent", 1, 2);
  }
  auto actions = NewNode("actions");
  AddItems(*actions, "action", 2, 4);
  for (auto& child : {conditions, triggers, actions}) rule->GetChildren()->Add(child);
  return rule;
}

RefPtr<TBOMObject> BuildTree() {
  auto root = NewNode("BL");
  auto rules = NewNode("window_rules");
  for (int r = 0; r < kRules; ++r) rules->AddContentItem(BuildRule(r));
  root->GetChildren()->Add(rules);
  root->Attach(nullptr);
  return root;
}

// The baseline shape: names, params and sub-objects as plain members.
struct PlainNode {
  std::string name;
  std::vector<std::pair<std::string, Value>> params;
  std::vector<std::unique_ptr<PlainNode>> items;
  std::unordered_map<std::string, PlainNode*> index;  // items by case-folded name (path walks)
};

std::unique_ptr<PlainNode> Plain(const std::string& name, int params) {
  auto node = std::make_unique<PlainNode>();
  node->name = name;
  for (int p = 0; p < params; ++p) node->params.emplace_back(kParamNames[p], Value(p));
  return node;
}

std::unique_ptr<PlainNode> BuildPlainTree() {
  auto rules = Plain("window_rules", 0);
  for (int r = 0; r < kRules; ++r) {
    auto rule = Plain(Numbered("rule", r), 12);
    auto conditions = Plain("conditions", 0);
    auto condition = Plain("DefaultCondition", 0);
    for (int i = 0; i < 3; ++i) condition->items.push_back(Plain(Numbered("criterion", i), 3));
    conditions->items.push_back(std::move(condition));
    auto triggers = Plain("triggers", 0);
    for (int i = 0; i < 2; ++i) {
      auto trigger = Plain(Numbered("trigger", i), 2);
      trigger->items.push_back(Plain("agent0", 2));
      triggers->items.push_back(std::move(trigger));
    }
    auto actions = Plain("actions", 0);
    for (int i = 0; i < 2; ++i) actions->items.push_back(Plain(Numbered("action", i), 4));
    rule->items.push_back(std::move(conditions));
    rule->items.push_back(std::move(triggers));
    rule->items.push_back(std::move(actions));
    rules->items.push_back(std::move(rule));
  }
  return rules;
}

std::string Upper(std::string s) {
  for (char& c : s) c = FoldAsciiCase(c);
  return s;
}

void IndexTree(PlainNode& node) {
  for (auto& item : node.items) {
    node.index.emplace(Upper(item->name), item.get());
    IndexTree(*item);
  }
}

// The path walk of the baseline: segment by segment from the root, one hash lookup of the
// case-folded segment each.
const PlainNode* FindPlain(const PlainNode& root, std::string_view path) {
  const PlainNode* node = &root;
  std::string segment;
  while (!path.empty() && node) {
    const auto slash = path.find('/');
    segment.assign(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (segment.empty()) continue;  // the leading "/": the root
    for (char& c : segment) c = FoldAsciiCase(c);
    const auto it = node->index.find(segment);
    node = it == node->index.end() ? nullptr : it->second;
  }
  return node;
}

}  // namespace

int main() {
  RegisterObjectModelClasses(ObjectModelHost::Config);

  const bench::PairTimes build = bench::TimePair(
      [](long n) {
        for (long i = 0; i < n; ++i) {
          auto root = BuildTree();
          root->Detach();
        }
      },
      [](long n) {
        for (long i = 0; i < n; ++i) BuildPlainTree();
      });
  // Goals hold today's levels (full runs 0.19 to 0.31, 1.32 to 1.39, 0.61 to 0.68 of the plain
  // structs; docs/performance.md); the guards lie a third below the lowest quick levels seen
  // under load (0.226, 0.275, 0.331): a quick figure moved fivefold between runs.
  bench::Report("build+attach+drop 1000-rule tree", 1 / build.subject, 1 / build.baseline, "trees",
                bench::AtLeast(0.15, 0.075));

  // Param lookups by name, in a different case than stored, spread over every rule.
  auto root = BuildTree();
  std::vector<RefPtr<TBOMObject>> rules;
  auto list = root->FindByPath("window_rules").Query<TBOMObject>();
  for (int r = 0; r < kRules; ++r)
    rules.push_back(list->GetContent()->GetItemI(r).Query<TBOMObject>());
  std::vector<std::string> asked;
  for (const char* name : kParamNames) asked.push_back(Upper(name));
  long found = 0;
  std::vector<std::unordered_map<std::string, Value>> maps(kRules);
  for (int r = 0; r < kRules; ++r)
    for (const char* name : kParamNames) maps[r].emplace(Upper(name), Value(r));
  const bench::PairTimes lookup = bench::TimePair(
      [&](long n) {
        for (long i = 0; i < n; ++i) {
          TBOMObject& rule = *rules[i % kRules];
          found += rule.GetParamDef(asked[i % asked.size()], Value()).IsEmpty() ? 0 : 1;
        }
      },
      [&](long n) {
        for (long i = 0; i < n; ++i) {
          const auto& map = maps[i % kRules];
          const auto it = map.find(Upper(asked[i % asked.size()]));
          found += it == map.end() || it->second.IsEmpty() ? 0 : 1;
        }
      });
  bench::Report("GetParamDef by name (12 params)", 1 / lookup.subject, 1 / lookup.baseline, "lookups",
                bench::AtLeast(1.0, 0.09));

  PlainNode plainRoot;
  plainRoot.name = "BL";
  plainRoot.items.push_back(BuildPlainTree());
  IndexTree(plainRoot);
  long plainFound = 0;
  const bench::PairTimes path = bench::TimePair(
      [&](long n) {
        for (long i = 0; i < n; ++i) {
          std::string text = Numbered("/window_rules/rule", static_cast<int>(i % kRules));
          text += "/actions/action1";
          found += root->FindByPath(text) ? 1 : 0;
        }
      },
      [&](long n) {
        for (long i = 0; i < n; ++i) {
          std::string text = Numbered("/window_rules/rule", static_cast<int>(i % kRules));
          text += "/actions/action1";
          plainFound += FindPlain(plainRoot, text) ? 1 : 0;
        }
      });
  bench::Report("FindByPath /window_rules/ruleN/actions/action1", 1 / path.subject,
                1 / path.baseline, "lookups", bench::AtLeast(0.5, 0.11));
  // Both walks find every rule's node.
  bool walked = plainFound > 0;
  for (int r = 0; r < kRules; ++r) {
    const std::string text = Numbered("/window_rules/rule", r) + "/actions/action1";
    walked = walked && root->FindByPath(text) && FindPlain(plainRoot, text);
  }
  root->Detach();
  return bench::ExitCode(found > 0 && walked ? 0 : 1);
}
