#include "model/options/stored_hotkeys.h"

#include <optional>
#include <string>

#include "foundation/log/event_log.h"
#include "foundation/objectmodel/bom_collection.h"
#include "support/keys/hotkeys.h"
#include "support/objects/interface_cast.h"

namespace cadrelle {
namespace {

// Deeper than any tree the programs load (a rule's agent sits five levels below the root).
constexpr int kMaxDepth = 32;

std::optional<std::string> StoredKeyRepair(IBOMObject& object, std::string& text) {
  Value stored;
  if (!object.FindParam("hotkey", stored) || !stored.IsText()) return std::nullopt;
  text = stored.ToAnsi();
  return RepairedHotKeyText(text);
}

bool HoldsKeyToRepair(IBOMObject& object, int depth);

// Whether the copy an unmade entry would make holds a key to repair: its hot keys are its
// templates' (a node class has no key of its own), read without making the copy. A thousand
// rules loaded from one template would otherwise have every copy made here, before the center
// attaches them without (docs/object-model.md).
bool UnmadeHoldsKeyToRepair(TBOMSimpleCollection& list, int position, int depth) {
  for (const RefPtr<IBOMObject>& templateItem : list.UnmadeTemplates(position))
    if (HoldsKeyToRepair(*templateItem, depth)) return true;
  return false;
}

bool HoldsKeyToRepair(IBOMObject& object, int depth) {
  std::string text;
  if (StoredKeyRepair(object, text)) return true;
  if (depth >= kMaxDepth) return false;
  for (const bool children : {true, false}) {
    if (children ? object.IsChildrenEmpty() : object.IsContentEmpty()) continue;
    const RefPtr<IBOMCollection> items = children ? object.GetChildren() : object.GetContent();
    auto* lazy = InterfaceCast<TBOMSimpleCollection>(items.get());
    for (int i = 0; items && i < items->Count(); ++i) {
      if (RefPtr<IBOMObject> item = lazy ? lazy->MadeItemAt(i) : items->GetItemI(i)) {
        if (HoldsKeyToRepair(*item, depth + 1)) return true;
      } else if (lazy && UnmadeHoldsKeyToRepair(*lazy, i, depth + 1)) {
        return true;
      }
    }
  }
  return false;
}

void RepairBelow(IBOMObject& object, const std::string& path, int depth, int& repaired) {
  std::string text;
  if (const std::optional<std::string> repair = StoredKeyRepair(object, text)) {
    object.SetParam("hotkey", Value(*repair));
    AppendInitErrorLogItems({"Model", "StoredHotKey", "Repaired", path.empty() ? "/" : path, text, *repair});
    ++repaired;
  }
  if (depth >= kMaxDepth) return;
  for (const bool children : {true, false}) {
    if (children ? object.IsChildrenEmpty() : object.IsContentEmpty()) continue;
    const RefPtr<IBOMCollection> items = children ? object.GetChildren() : object.GetContent();
    auto* lazy = InterfaceCast<TBOMSimpleCollection>(items.get());
    for (int i = 0; items && i < items->Count(); ++i) {
      // An item never made is made only when its copy would hold a key to repair.
      if (lazy && !lazy->MadeItemAt(i) && !UnmadeHoldsKeyToRepair(*lazy, i, depth + 1)) continue;
      if (const RefPtr<IBOMObject> item = items->GetItemI(i))
        RepairBelow(*item, path + "/" + item->GetName(), depth + 1, repaired);
    }
  }
}

}  // namespace

int RepairStoredHotKeys(IBOMObject& root, const std::string& rootPath) {
  int repaired = 0;
  RepairBelow(root, rootPath, 0, repaired);
  return repaired;
}

}  // namespace cadrelle
