#include "center/core/ui_application.h"

#include "foundation/storage/hier_storage.h"
#include "hookengine/subclass/utility_window.h"
#include "hookengine/subclass/window_procs.h"

namespace cadrelle::center {

TUIApplication::~TUIApplication() {
  // The window's thunk calls this object's overrides, which are gone by now: hand the window
  // to the default procedure before it is destroyed.
  if (handlerWindow_ && ::IsWindow(handlerWindow_))
    ::SetWindowLongPtrA(handlerWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook::DefaultWindowProc(false)));
  DestroyHandlerWindow();
}

void TUIApplication::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "App";
  elementTag_ = "App";
  SetName("App");
  modelFilePath_.clear();
  loaded_ = false;
}

void TUIApplication::LoadFromFile(const std::wstring& path) {
  modelFilePath_ = path;
  Reload();
}

void TUIApplication::Reload() {
  if (attached_) DetachChildren();
  ClearChildren();
  loaded_ = false;
  if (!modelFilePath_.empty()) {
    try {
      RefPtr<TXMLStorage> storage = CreateXMLStorage();
      if (storage->LoadFromFile(modelFilePath_)) loaded_ = storage->LoadObject(this);
    } catch (...) {
      // A document that breaks off half-way leaves none of its children behind.
      ClearChildren();
      loaded_ = false;
    }
  }
  if (loaded_ && attached_) AttachChildren();
}

bool TUIApplication::CreateHandlerWindow() {
  if (handlerWindow_) return true;
  const std::string className = GetHandlerWindowClassName();
  handlerWindow_ = hook::CreateUtilityWindow(hook::BindWindowMethod<&TUIApplication::HandlerWindowProc>(this),
                                             nullptr, className.c_str(), 0, 0);
  if (!handlerWindow_) return false;
  ::SetWindowTextA(handlerWindow_, GetHandlerWindowTitle().c_str());
  ::ShowWindow(handlerWindow_, SW_HIDE);
  return true;
}

void TUIApplication::DestroyHandlerWindow() {
  if (handlerWindow_) hook::DestroyUtilityWindow(handlerWindow_);
}

void TUIApplication::CallDefaultHandler(HWND window, hook::WindowMessage& message) {
  message.Result = ::DefWindowProcA(window, message.Msg, message.WParam, message.LParam);
}

}  // namespace cadrelle::center
