#include "model/options/stored_hotkeys.h"

#include <string>

#include "foundation/log/event_log.h"
#include "support/keys/hotkeys.h"

namespace cadrelle {
namespace {

// Deeper than any tree the programs load (a rule's agent sits five levels below the root).
constexpr int kMaxDepth = 32;

void RepairBelow(IBOMObject& object, const std::string& path, int depth, int& repaired) {
  Value stored;
  if (object.FindParam("hotkey", stored) && stored.IsText()) {
    const std::string text = stored.ToAnsi();
    if (const std::optional<std::string> repair = RepairedHotKeyText(text)) {
      object.SetParam("hotkey", Value(*repair));
      AppendInitErrorLogItems({"Model", "StoredHotKey", "Repaired", path.empty() ? "/" : path, text, *repair});
      ++repaired;
    }
  }
  if (depth >= kMaxDepth) return;
  if (!object.IsChildrenEmpty())
    if (const RefPtr<IBOMCollection> children = object.GetChildren())
      for (int i = 0; i < children->Count(); ++i)
        if (const RefPtr<IBOMObject> child = children->GetItemI(i))
          RepairBelow(*child, path + "/" + child->GetName(), depth + 1, repaired);
  if (!object.IsContentEmpty())
    if (const RefPtr<IBOMCollection> content = object.GetContent())
      for (int i = 0; i < content->Count(); ++i)
        if (const RefPtr<IBOMObject> item = content->GetItemI(i))
          RepairBelow(*item, path + "/" + item->GetName(), depth + 1, repaired);
}

}  // namespace

int RepairStoredHotKeys(IBOMObject& root, const std::string& rootPath) {
  int repaired = 0;
  RepairBelow(root, rootPath, 0, repaired);
  return repaired;
}

}  // namespace cadrelle
