#include "model/tests/rule_tree_support.h"

#include <mutex>

#include "foundation/storage/hier_storage.h"
#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "model/rules/model_message_box.h"
#include "model/rules/param_values.h"
#include "model/rules/rule_kinds_registration.h"
#include "model/tests/option_objects.h"

#if defined(CADRELLE_MODEL_CENTER)
#include "model/options/hotkeys_source.h"
#include "model/rules/window_rules.h"
#endif

namespace cadrelle::testing {

namespace {

int RecordBox(const std::wstring& text, const std::wstring&, unsigned) {
  MessageBoxRecorder::Texts().push_back(text);
  return IDOK;
}

}  // namespace

void EnsureRuleKinds() {
  static std::once_flag once;
  std::call_once(once, [] {
    EnsureModelClasses();
    RegisterRuleRootClasses();
    RegisterRuleKindClasses();
  });
}

TemplateScope::TemplateScope(std::string_view moreTemplates) {
  EnsureRuleKinds();
  ReleaseTemplateSet();
  library_ = LoadDocument(R"(<App><Templates ownstorage="\file=res:iniresource/BL_Templates.ini"><content>)" +
                          std::string(moreTemplates) + "</content></Templates></App>");
}

TemplateScope::~TemplateScope() { ReleaseTemplateSet(); }

RefPtr<IBOMObject> LoadDocument(std::string_view xml) {
  RefPtr<IBOMObject> root = CreateBOMObject("object", "App");
  LoadBOMObjectFromText(root.get(), xml);
  return root;
}

MessageBoxRecorder::MessageBoxRecorder() {
  Texts().clear();
  SetModelMessageBox(&RecordBox);
}

MessageBoxRecorder::~MessageBoxRecorder() { SetModelMessageBox(nullptr); }

std::vector<std::wstring>& MessageBoxRecorder::Texts() {
  static std::vector<std::wstring> texts;
  return texts;
}

RefPtr<IBOMObject> MakeNode(std::string_view type, std::string_view name,
                            std::vector<std::pair<std::string, Value>> params) {
  RefPtr<IBOMObject> node = CreateBOMObject(type, name);
  for (auto& [param, value] : params) node->AddParam(param, value, kParamPersistable);
  return node;
}

RefPtr<IBOMObject> AddItem(IBOMObject& list, RefPtr<IBOMObject> item) {
  dynamic_cast<TBOMObject&>(list).AddContentItem(item);
  return item;
}

RefPtr<IBOMObject> AddChild(IBOMObject& owner, RefPtr<IBOMObject> child) {
  owner.GetChildren()->Add(child);
  if (owner.IsAttached())
    if (auto slave = child.Query<IBOMObjectSlave>())
      slave->Attach(RefPtr<IBOMObject>(&owner).Query<IBOMObjectOwner>().get());
  return child;
}

std::string Text(IBOMObject& node, std::string_view param) { return ParamText(node, param); }

#if defined(CADRELLE_MODEL_CENTER)

namespace {

// Stands in for the center's rule dispatcher plug-in: it only collects what registers.
class TTestRuleDispatcher : public TBOMObject, public virtual IPackagedObjectRegistry {
 public:
  RefPtr<PackagedObjectList> list = MakeRef<PackagedObjectList>();
  void AddPackagedObject(IPackagedObject* object, int position) override {
    list->AddPackagedObject(object, position);
  }
  void RemovePackagedObject(IPackagedObject* object) override { list->RemovePackagedObject(object); }
};

}  // namespace

CenterRulesApp::OptionClasses::OptionClasses() {
  EnsureRuleKinds();
  optionstest::EnsureOptionClasses();
}

CenterRulesApp::CenterRulesApp(std::string_view blXml,
                               const std::function<void(IBOMObject& app)>& adjust,
                               std::string_view moreTemplates)
    : templates(moreTemplates) {
  app = LoadDocument("<App><Options template=\"OptionsPredefinedStructure\"/>" +
                     std::string(blXml) + "</App>");
  auto dispatcher = TAbstractObject::Create<TTestRuleDispatcher>();
  dispatcher->SetName("RuleDispatcher");
  published = dispatcher->list;
  auto plugins = app.Query<TBOMObject>()->AddNewChild("object", "plugins");
  plugins->GetChildren()->Add(RefPtr<IBOMObject>(dispatcher.get()));
  if (adjust) adjust(*app);
  app.Query<IBOMObjectSlave>()->Attach(nullptr);
}

CenterRulesApp::~CenterRulesApp() {
  if (auto slave = app.Query<IBOMObjectSlave>()) slave->Detach();
  app.reset();
}

// What the center's hot-keys plug-in would register from each source of the options' list: the
// owner of the list (the options or a rule) with each item that is enabled, not kept for
// compatibility and holds a key, and its command.
std::vector<std::string> OfferedHotKeys(CenterRulesApp& center) {
  std::vector<std::string> offered;
  const RefPtr<IHotkeysSourceList> sources = center.At("Options/HotKeys").Query<IHotkeysSourceList>();
  for (int s = 0; sources && s < sources->GetCount(); ++s) {
    const RefPtr<IHotkeysSource> source = sources->GetSource(s);
    const RefPtr<IBOMObject> list = source ? source->GetList(center.app.get()) : nullptr;
    if (!list || !source->IsListEnabled(list.get())) continue;
    const RefPtr<IBOMObject> rule = list->FindByPath("../../..");
    const std::string owner = rule && rule->HasParam("Enabled") && list->GetName() == "agents" ? rule->GetName() : "options";
    const RefPtr<IBOMCollection> items = list->GetContent();
    for (int i = 0; items && i < items->Count(); ++i) {
      const RefPtr<IBOMObject> item = items->GetItemI(i);
      if (!ParamBool(*item, "Enabled", false) || ParamBool(*item, "compatibility_mode", false)) continue;
      const std::string key = ParamTextOr(*item, "hotkey", "0");
      if (key.empty() || key == "0") continue;
      offered.push_back(owner + ": " + item->GetName() + "=" + key + " command " +
                        std::to_string(item->GetParamDef("command_id", Value(int32_t{-1})).ToInt32()));
    }
  }
  return offered;
}

TDorvelWindows& CenterRulesApp::Root() { return *app->FindByPath("BL").Query<TDorvelWindows>(); }

std::string CenterRulesApp::RuleText(std::string_view rulePath) {
  auto rule = app->FindByPath("BL/" + std::string(rulePath)).Query<TWindowRule>();
  return rule ? rule->BuildParamText() : std::string("<no rule>");
}

std::string CenterRulesApp::PackMapping() {
  std::string bytes(PackedMappingSize(*published), '\xCC');
  std::string error;
  if (!cadrelle::PackMapping(*published, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()},
                             &error))
    return "<" + error + ">";
  return bytes;
}

#endif

}  // namespace cadrelle::testing
