#pragma once
// The base of the center's application object: the shared loading half
// (foundation/app/application_base.h) on the plain node, with a hidden handler window whose
// messages go to a virtual operation of the object.
#include "foundation/app/application_base.h"
#include "foundation/app/handler_window.h"

namespace cadrelle::center {

using cadrelle::IUIApplication;

class TUIApplication : public hook::WithHandlerWindow<TApplicationBase<TBOMObject>> {};

}  // namespace cadrelle::center
