#include "model/tests/rule_tree_support.h"

#include <mutex>

#include "foundation/storage/hier_storage.h"
#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "model/rules/model_message_box.h"
#include "model/rules/param_values.h"
#include "model/rules/rule_kinds_registration.h"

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

TemplateScope::TemplateScope() {
  EnsureRuleKinds();
  ReleaseTemplateSet();
  library_ = LoadDocument(
      R"(<App><Templates ownstorage="\file=res:iniresource/BL_Templates.ini"/></App>)");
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

}  // namespace cadrelle::testing
