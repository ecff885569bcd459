#include "model/options/upgrade/config_upgrade.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "foundation/app/app_routines.h"
#include "foundation/objectmodel/bom_object.h"
#include "foundation/objectmodel/object_names.h"
#include "foundation/storage/storage_path.h"
#include "foundation/templates/object_routines.h"
#include "model/options/upgrade/rule_base.h"
#include "model/rules/param_values.h"
#include "support/text/encoding.h"

namespace cadrelle {

namespace {

std::mutex g_lock;
RefPtr<IBOMObject> g_rules;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 0 for "Options", 2 for "BL", 1 for any other first segment: the order at equal versions.
int ObjectRank(IBOMObject& converter) {
  const std::string first = FirstPathSegment(ParamText(converter, "VersionObject"));
  if (SameNameNoCase(first, "Options")) return 0;
  if (SameNameNoCase(first, "BL")) return 2;
  return 1;
}

std::int32_t PackedOrOldest(IBOMObject& converter) {
  return PackedVersionText(ParamText(converter, "version")).value_or(0);
}

void SortConverters(IBOMObject& root) {
  if (root.IsContentEmpty()) return;
  RefPtr<IBOMCollection> items = root.GetContent();
  // Document order breaks every tie, whatever algorithm the collection sorts with.
  std::unordered_map<IBOMObject*, int> position;
  for (int i = 0; i < items->Count(); ++i) position[items->GetItemI(i).get()] = i;
  items->Sort([&position](IBOMObject* a, IBOMObject* b) {
    const int order = CompareConverters(a, b);
    if (order != 0) return order;
    return position[a] - position[b];
  });
}

}  // namespace

std::optional<std::int32_t> PackedVersionText(std::string_view text) {
  text = Trimmed(text);
  std::string_view numbers = text, suffix;
  if (const std::size_t blank = text.find(' '); blank != std::string_view::npos) {
    numbers = text.substr(0, blank);
    suffix = Trimmed(text.substr(blank + 1));
  }
  int parts = 0;
  for (std::string_view rest = numbers;;) {
    const std::size_t dot = rest.find('.');
    if (!AllDigits(rest.substr(0, dot)) || ++parts > 4) return std::nullopt;
    if (dot == std::string_view::npos) break;
    rest = rest.substr(dot + 1);
  }
  if (!suffix.empty()) {
    std::string lower(suffix);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool known = false;
    for (std::string_view word : {"alpha", "beta", "rc"}) {
      if (std::string_view(lower).substr(0, word.size()) != word) continue;
      const std::string_view number = Trimmed(std::string_view(lower).substr(word.size()));
      known = number.empty() || AllDigits(number);
      break;
    }
    if (!known) return std::nullopt;
  }
  return VersionTextToInt(AnsiToWide(text), 0);
}

bool ConverterIsNewer(IBOMObject& converter, IBOMObject& root, IBOMObject& object) {
  if (!converter.HasParam("version") || !converter.HasParam("VersionObject")) return false;
  const std::string path = ParamText(converter, "VersionObject");
  if (path.empty() || root.FindByPath(path).get() != &object) return false;
  const std::optional<std::int32_t> target = PackedVersionText(ParamText(converter, "version"));
  if (!target) return false;
  const std::string stored =
      object.HasParam("version") ? ParamText(object, "version") : std::string(kOldestConfigVersion);
  const std::optional<std::int32_t> current = PackedVersionText(stored);
  if (!current) {
    LogUpgradeEvent("ConfigUpgrade", "UnreadableVersion", object.GetName() + ";" + stored);
    return false;
  }
  return *current < *target;
}

int CompareConverters(IBOMObject* a, IBOMObject* b) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  const std::int32_t va = PackedOrOldest(*a), vb = PackedOrOldest(*b);
  if (va != vb) return va < vb ? -1 : 1;
  return ObjectRank(*a) - ObjectRank(*b);
}

RefPtr<IBOMObject> LoadConfigUpgradeRulesFromText(std::string_view text) {
  RefPtr<IBOMObject> root = CreateBOMObject("BOMOBJECT");
  if (!root) return nullptr;
  if (!text.empty()) LoadBOMObjectFromText(root.get(), text);
  // Attaching lets every rule reach its owners: relative and absolute rule names, and the
  // enclosing lists of ".." paths.
  if (auto slave = root.Query<IBOMObjectSlave>()) slave->Attach(nullptr);
  SortConverters(*root);
  return root;
}

RefPtr<IBOMObject> GetConfigUpgradeRules() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_rules) g_rules = LoadConfigUpgradeRulesFromText(ReadStoragePathAsString(kConfigUpgradeDocument));
  return g_rules;
}

void FreeConfigUpgradeRules() {
  RefPtr<IBOMObject> rules;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    rules = std::move(g_rules);
  }
  // Detached and released outside the lock: detaching runs the rules' own code.
  if (auto slave = rules.Query<IBOMObjectSlave>()) slave->Detach();
}

void UpgradeConfigurationWith(IBOMObject& converters, IBOMObject* root) {
  if (!root || converters.IsContentEmpty()) return;
  RefPtr<IBOMCollection> items = converters.GetContent();
  std::vector<RefPtr<IConfigConverter>> list;
  for (int i = 0; i < items->Count(); ++i)
    if (auto converter = items->QueryItem<IConfigConverter>(i)) list.push_back(converter);
  for (const RefPtr<IConfigConverter>& converter : list) {
    if (!converter->HasParam("version")) continue;
    const std::string path = ParamText(*converter, "VersionObject");
    RefPtr<IBOMObject> object = path.empty() ? nullptr : root->FindByPath(path);
    if (!object || !ConverterIsNewer(*converter, *root, *object)) continue;
    RunRuleGuarded(*converter, nullptr, root);
  }
}

void UpgradeConfiguration(IBOMObject* root) {
  if (!root) return;
  bool loadedHere = false;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    loadedHere = !g_rules;
  }
  if (RefPtr<IBOMObject> rules = GetConfigUpgradeRules()) UpgradeConfigurationWith(*rules, root);
  if (loadedHere) FreeConfigUpgradeRules();
}

}  // namespace cadrelle
