#include "ui/core/dataflow/auto_exec.h"

#include "ui/core/dataflow/dataflow_interfaces.h"

namespace cadrelle {

int RunAutoExecDataflows(IBOMObject* library) {
  if (!library) return 0;
  const RefPtr<IBOMObject> keepLibrary(library);
  RefPtr<IBOMObject> autoExec = library->FindByPath("AutoExec");
  auto slave = autoExec.Query<IBOMObjectSlave>();
  auto owner = RefPtr<IBOMObject>(library).Query<IBOMObjectOwner>();
  if (!slave || !owner || autoExec->IsContentEmpty()) return 0;
  slave->Attach(owner.get());
  int flowed = 0;
  RefPtr<IBOMCollection> items = autoExec->GetContent();
  for (int i = 0; i < items->Count(); ++i) {
    if (auto flow = items->QueryItem<IUIDataflow>(i)) {
      flow->Flow();
      ++flowed;
    }
  }
  slave->Detach();
  return flowed;
}

}  // namespace cadrelle
