#pragma once
// A dragged OLE data object as the model's commands carry it: the "DataObject" param of an
// "AcceptData" command holds this wrapper, whose Get() is the object COM handed the drop
// target.
#include <ole2.h>

#include "support/objects/ref_ptr.h"
#include "support/win/com_ptr.h"

namespace cadrelle {

class OleDataObject : public RefCounted<IUnknownLike> {
 public:
  explicit OleDataObject(IDataObject* data) noexcept {
    if (data) {
      data->AddRef();
      data_ = win::ComPtr<IDataObject>::Attach(data);
    }
  }
  IDataObject* Get() const noexcept { return data_.get(); }

 private:
  win::ComPtr<IDataObject> data_;
};

}  // namespace cadrelle
