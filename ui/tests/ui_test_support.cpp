#include "ui/tests/ui_test_support.h"

#include <mutex>

#include "support/objects/class_registry.h"
#include "ui/core/commands/command_registration.h"
#include "ui/core/dataflow/dataflow_registration.h"

namespace cadrelle::testing {

namespace {

// A stand-in for the content accessor: it only remembers its source.
class TTestAccessor : public TUIElement, public virtual IUISingleSourceProxy {
 public:
  RefPtr<IUIElement> GetSource() override { return source_; }
  void AttachSource(IUIElement* source) override { source_ = RefPtr<IUIElement>(source); }
  void DetachSource() override { source_.reset(); }
  bool IsSourceAttached() override { return source_ != nullptr; }

 private:
  RefPtr<IUIElement> source_;
};

}  // namespace

void EnsureUIClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterObjectModelClasses(ObjectModelHost::Config);
    RegisterUIElementClasses();
    RegisterCommandClasses();
    RegisterDataflowClasses();
    RegisterObjectClass(ClassRef<TTestAccessor>, "test_accessor");
  });
}

RefPtr<TUIElement> MakeElement(std::string_view name, ParamList params) {
  RefPtr<TUIElement> e = TAbstractObject::Create<TUIElement>();
  e->SetName(name);
  for (const auto& [param, value] : params) e->AddParam(param, value, kParamPersistable);
  return e;
}

void AddChild(IBOMObject* parent, RefPtr<IBOMObject> child) {
  auto node = RefPtr<IBOMObject>(parent).Query<TBOMObject>();
  if (!node) return;
  node->GetChildren()->Add(child);
  if (node->IsAttached())
    if (auto slave = child.Query<IBOMObjectSlave>()) slave->Attach(node.get());
}

RefPtr<IUIDataflow> AddFlow(IBOMObject* element, std::string_view collection,
                            std::string_view typeText, std::string_view name,
                            std::string_view converterType) {
  auto node = RefPtr<IBOMObject>(element).Query<TBOMObject>();
  RefPtr<IBOMObject> holder = node->GetChildren()->GetItemByName(collection);
  if (!holder) {
    holder = CreateBOMObject(collection, "");
    AddChild(node.get(), holder);
  }
  RefPtr<IUIDataflow> flow = CreateBOMObject(typeText, name).Query<IUIDataflow>();
  if (!flow) return nullptr;
  if (!converterType.empty())
    flow->GetChildren()->Add(CreateBOMObject(converterType, "converter"));
  holder.Query<TBOMObject>()->AddContentItem(flow);
  return flow;
}

int SessionProbe::Count(std::string_view name) const {
  int n = 0;
  for (const std::string& s : names) n += s == name;
  return n;
}

Value TDisplayElement::GetDisplayValue(IUIElement* sender) {
  return Value(L"w=" + sender->GetParamDef("Width", Value(0)).ToWide());
}

}  // namespace cadrelle::testing
