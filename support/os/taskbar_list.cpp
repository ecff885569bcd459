#include "support/os/taskbar_list.h"

namespace cadrelle {

win::ComPtr<ITaskbarList> CreateTaskbarList() {
  win::ComPtr<ITaskbarList> list;
  if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_ALL, IID_ITaskbarList, list.put_void())))
    list.reset();
  return list;
}

}  // namespace cadrelle
