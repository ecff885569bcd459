#include "config/app/application_base.h"

#include "foundation/storage/hier_storage.h"
#include "hookengine/subclass/utility_window.h"
#include "hookengine/subclass/window_procs.h"

namespace cadrelle::config {

TApplicationBase::~TApplicationBase() {
  // The window's thunk calls this object's overrides, which are gone by now.
  if (handlerWindow_ && ::IsWindow(handlerWindow_))
    ::SetWindowLongPtrA(handlerWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook::DefaultWindowProc(false)));
  DestroyHandlerWindow();
}

void TApplicationBase::Initialize() {
  TUIElement::Initialize();
  typeName_ = "App";
  elementTag_ = "App";
  SetName("App");
}

void TApplicationBase::LoadFromFile(const std::wstring& path) {
  modelFilePath_ = path;
  Reload();
}

void TApplicationBase::Reload() {
  if (attached_) DetachChildren();
  ClearChildren();
  loaded_ = false;
  if (!modelFilePath_.empty()) {
    try {
      RefPtr<TXMLStorage> storage = CreateXMLStorage();
      if (storage->LoadFromFile(modelFilePath_)) loaded_ = storage->LoadObject(this);
    } catch (...) {
      // A document that breaks off half-way (a settings file that does not read) leaves none
      // of its children behind, so nothing is ever saved over that file; the caller reports
      // the error, which names the file.
      ClearChildren();
      loaded_ = false;
      throw;
    }
  }
  if (loaded_ && attached_) AttachChildren();
}

bool TApplicationBase::CreateHandlerWindow() {
  if (handlerWindow_) return true;
  const std::string className = GetHandlerWindowClassName();
  handlerWindow_ = hook::CreateUtilityWindow(hook::BindWindowMethod<&TApplicationBase::HandlerWindowProc>(this),
                                             nullptr, className.c_str(), 0, 0);
  if (!handlerWindow_) return false;
  ::SetWindowTextA(handlerWindow_, GetHandlerWindowTitle().c_str());
  ::ShowWindow(handlerWindow_, SW_HIDE);
  return true;
}

void TApplicationBase::DestroyHandlerWindow() {
  if (handlerWindow_) hook::DestroyUtilityWindow(handlerWindow_);
}

void TApplicationBase::CallDefaultHandler(HWND window, hook::WindowMessage& message) {
  message.Result = ::DefWindowProcA(window, message.Msg, message.WParam, message.LParam);
}

}  // namespace cadrelle::config
