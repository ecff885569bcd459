#pragma once
// The base of the configuration program's application object: the tree loaded from one model
// document (foundation/app/application_base.h) on the UI element, with a hidden handler window
// whose messages go to a virtual operation of the object. The program's object derives from it
// and runs the UI root; there is no hidden application window besides: the main form stands
// for it.
#include "foundation/app/application_base.h"
#include "foundation/app/handler_window.h"
#include "ui/core/element/ui_element.h"

namespace cadrelle {

class TUIApplication : public hook::WithHandlerWindow<TApplicationBase<TUIElement>> {
 protected:
  // The error (which names the document) is logged and shown.
  void LoadFailed() override;
};

}  // namespace cadrelle
