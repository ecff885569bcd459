// Reloading the configuration after the configuration program saved the rules or the
// options: the plug-ins hear of it before and after; the rule root (and the options) are
// detached, loaded again from the model document and attached anew.
#include "center/core/center_app.h"
#include "foundation/icons/icon_descriptions.h"
#include "foundation/log/event_log.h"
#include "foundation/storage/hier_storage.h"
#include "model/options/stored_hotkeys.h"
#include "model/rules/model_base.h"
#include "model/rules/model_interfaces.h"

namespace cadrelle::center {
namespace {

constexpr char kOptionsName[] = "Options";
constexpr char kRulesName[] = "BL";

// Detaches the child and takes it out; its position, or -1 when there was none.
int RemoveChild(TBOMObject& owner, const char* name) {
  const RefPtr<IBOMCollection> children = owner.GetChildren();
  const int index = children->IndexOf(name);
  if (index < 0) return -1;
  if (auto slave = children->GetItemI(index).Query<IBOMObjectSlave>(); slave && slave->IsAttached()) slave->Detach();
  children->Delete(Value(static_cast<int32_t>(index)));
  return index;
}

// A new child of the type loaded from the storage's element of that name, at the position.
RefPtr<IBOMObject> LoadChild(TBOMObject& owner, IHierStorage& storage, const char* name, int position) {
  const RefPtr<IHierStorage> element = storage.GetChild(name, 0);
  if (!element) return nullptr;
  const RefPtr<IBOMObject> child = CreateBOMObject(name, name);
  if (!child) return nullptr;
  const RefPtr<IBOMCollection> children = owner.GetChildren();
  if (!children->Add(child)) return nullptr;
  if (position >= 0 && position < children->Count()) children->MoveItem(child.get(), Value(static_cast<int32_t>(position)));
  if (auto persist = child.Query<IPersistObject>()) persist->Load(element.get());
  return child;
}

}  // namespace

void TCCApp::ReloadConfiguration(bool withOptions) {
  ++busy_;
  struct Done {
    std::atomic<long>& busy;
    ~Done() { --busy; }
  } done{busy_};
  const RefPtr<IBOMObject> keepAlive(this);
  const std::vector<RefPtr<ICCPlugin>> plugins = Plugins();
  for (const auto& plugin : plugins) plugin->BeforeConfigReload(withOptions);

  const int optionsPosition = withOptions ? RemoveChild(*this, kOptionsName) : -1;
  const int rulesPosition = RemoveChild(*this, kRulesName);
  ClearIconCache();

  // Loaded detached: a child added to an attached object would attach at once.
  attached_ = false;
  RefPtr<IBOMObject> options, rules;
  try {
    RefPtr<TXMLStorage> storage = CreateXMLStorage();
    if (!ModelFilePath().empty() && storage->LoadFromFile(ModelFilePath())) {
      if (withOptions) options = LoadChild(*this, *storage, kOptionsName, optionsPosition);
      rules = LoadChild(*this, *storage, kRulesName, rulesPosition);
    }
  } catch (const std::exception& e) {
    if (IsEventLoggerEnabled()) AppendInitErrorLogItems({"ControlCenter", "TCCApp", "Exception", e.what(), "Reload"});
  }
  attached_ = true;
  versioned_.Clear();
  for (const RefPtr<IBOMObject>& child : {options, rules})
    if (child) RepairStoredHotKeys(*child, "/" + child->GetName());

  // What does not attach costs only itself (a damaged document leaves the center without it).
  for (const RefPtr<IBOMObject>& child : {options, rules}) {
    if (!child) continue;
    auto slave = child.Query<IBOMObjectSlave>();
    bool ok = false;
    try {
      slave->Attach(this);
      ok = slave->IsAttached();
    } catch (...) {
    }
    if (!ok) {
      if (IsEventLoggerEnabled())
        AppendInitErrorLog("ControlCenter;TCCApp;ChildNotAttached;" + child->GetName() + ";refused");
      RemoveChild(*this, child->GetName().c_str());
    }
  }
  if (RefPtr<IRuleRoot> root = FindChild(kRulesName).Query<IRuleRoot>()) root->ApplyRules();

  for (const auto& plugin : plugins) plugin->AfterConfigReload(withOptions);
}

}  // namespace cadrelle::center
