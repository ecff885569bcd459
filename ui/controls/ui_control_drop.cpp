// OLE drops on a control and the mouse wheel over frames and forms. The OLE callbacks never
// let an exception out and always answer S_OK; a refused drop shows as the effect "none".
#include "ui/controls/ui_control.h"

#include <atomic>

#include "foundation/objectmodel/bom_object.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/ole_data_object.h"
#include "ui/widgets/error_report.h"

namespace cadrelle {

// The control's face towards OLE: COM's counting forwards to the control's own count, so a
// registered target keeps its control alive until DestroyControl revokes it.
class TUIControl::DropTarget : public IDropTarget {
 public:
  explicit DropTarget(TUIControl& control) noexcept : control_(control) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
      *object = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    control_.AddRef();
    return 2;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    control_.Release();
    return 1;
  }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override {
    return Call("DragEnter", effect, [&] { control_.DragEnter(data, keyState, point, effect); });
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override {
    return Call("DragOver", effect, [&] { control_.DragOver(keyState, point, effect); });
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    return Call("DragLeave", nullptr, [&] { control_.DragLeave(); });
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override {
    return Call("Drop", effect, [&] { control_.Drop(data, keyState, point, effect); });
  }

 private:
  template <typename F>
  HRESULT Call(const char* what, DWORD* effect, F&& body) noexcept {
    const RefPtr<TUIControl> keep(&control_);
    const std::string place = "control " + control_.GetName() + " " + what;
    if (!widgets::Guarded(place, body) && effect) *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  TUIControl& control_;
};

TUIControl::TUIControl() = default;

TUIControl::~TUIControl() {
  // Normally gone with ClearOwner; a tree dropped without Detach still takes its widget down
  // without a message finding the control.
  if (control_) control_->SetOwner(nullptr);
}

IDropTarget* TUIControl::OleDropTarget() noexcept {
  if (!dropTarget_) dropTarget_ = std::make_unique<DropTarget>(*this);
  return dropTarget_.get();
}

RefPtr<IUIElement> TUIControl::GetDropElement(POINTL) { return uiElement_; }

namespace ui_control_drop {

// The "AcceptData" command carrying the dragged data; null when the command type is missing.
RefPtr<IUICommand> AcceptDataCommand(const RefPtr<IUnknownLike>& data) {
  RefPtr<IUICommand> command = CreateBOMObject("bomuicommand", "AcceptData").Query<IUICommand>();
  if (command) command->AddParam("DataObject", Value::Interface(data), kParamPersistable);
  return command;
}

}  // namespace ui_control_drop

HRESULT TUIControl::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  if (effect) *effect = DROPEFFECT_NONE;
  dropData_ = MakeRef<OleDataObject>(data);
  return S_OK;
}

HRESULT TUIControl::DragOver(DWORD, POINTL point, DWORD* effect) {
  if (effect) *effect = DROPEFFECT_NONE;
  RefPtr<IUIElement> element = GetDropElement(point);
  if (!element) return S_OK;
  RefPtr<IUICommand> command = ui_control_drop::AcceptDataCommand(dropData_);
  if (!command) return S_OK;
  element->UpdateCommand(command.get(), this);
  if (command->GetEnabled() && effect) *effect = DROPEFFECT_COPY;
  return S_OK;
}

HRESULT TUIControl::DragLeave() {
  dropData_.reset();
  return S_OK;
}

HRESULT TUIControl::Drop(IDataObject*, DWORD, POINTL point, DWORD* effect) {
  RefPtr<IUIElement> element = GetDropElement(point);
  if (element && effect && (*effect & DROPEFFECT_COPY))
    if (RefPtr<IUICommand> command = ui_control_drop::AcceptDataCommand(dropData_))
      element->ExecuteCommand(command.get(), this);
  dropData_.reset();
  return S_OK;
}

void TUIControl::MouseWheelUp(widgets::Widget&, POINT point, bool& handled) {
  ScrollWindowUnderCursor(point, SB_LINEUP);
  handled = true;
}

void TUIControl::MouseWheelDown(widgets::Widget&, POINT point, bool& handled) {
  ScrollWindowUnderCursor(point, SB_LINEDOWN);
  handled = true;
}

}  // namespace cadrelle
