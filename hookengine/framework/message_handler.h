#pragma once
// The message chain of an extended window: every registered handler sees each message of the
// window before the window's own procedure (and may consume it) and again afterwards.
// Triggers and message-handling actions register themselves while they are attached.
#include <windows.h>

#include <string_view>

#include "support/objects/ref_ptr.h"

namespace cadrelle::hook {

// One message as the handlers see it; they may change any field.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

class IMessageHandler : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{F5C57385-AB37-49A0-BA2F-F01FCB8A2EB8}";
  // True consumes the message: the window's own procedure does not see it.
  virtual bool BeforeMessage(TMessage& message) = 0;
  virtual void AfterMessage(TMessage& message, bool beforeHandled) = 0;
};

// The same for a child window of the extended window that a part had subclassed
// (IWindowHandler::SubclassChildWindow).
class IChildMessageHandler : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{51E67EE5-1A0A-48AA-91A4-84D096609E3B}";
  virtual bool BeforeChildMessage(HWND child, TMessage& message) = 0;
  virtual void AfterChildMessage(HWND child, TMessage& message, bool beforeHandled) = 0;
};

// A handler of the child window that draws a menu bar over the caption; told when such a
// child has just been subclassed.
class IOffice2007MenuBarMessageHandler : public virtual IChildMessageHandler {
 public:
  static constexpr std::string_view kIID = "{2BF1911A-9B94-42A5-B65D-62E619700BC4}";
  virtual void WindowSubclassed() = 0;
};

}  // namespace cadrelle::hook
