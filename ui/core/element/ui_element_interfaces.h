#pragma once
// The interfaces of UI elements that dataflows and converters talk to: param-change listeners
// (sessions), path lookups of elements and commands sent to an element by name. The element
// itself and the rest of its interface (lists, searches, display values of lists, undo) grow
// in ui/core/element/ with the element's own code; methods are only ever appended.
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

class IUICommand;

// Told of every param change of an element it listens to, with the value before the change;
// once with an empty name and the empty value when it starts listening.
class IUIElementSession : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{7E93DC15-DD78-4641-B905-F19E9C4DF875}";
  virtual void SessionParamChanged(std::string_view name, const Value& value) = 0;
};

class IUIElement : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{B04B1AB0-1D3A-4A86-AEC5-5C79701C0F84}";

  // The element at a relative or absolute path; null when absent or not an element.
  virtual RefPtr<IUIElement> FindElement(std::string_view path) = 0;
  virtual void ExecuteCommand(IUICommand* command, IUIElement* sender) = 0;
  // Registers the listener and at once tells it SessionParamChanged("", empty).
  virtual void AddSession(IUIElementSession* session) = 0;
  // Removes the first registration of that very listener.
  virtual void RemoveSession(IUIElementSession* session) = 0;
  virtual void NotifySessions(std::string_view name, const Value& value) = 0;
};

// A command object: an element named after the request, with a handled value (0 nobody acted,
// -1 handled, other values results passed on).
class IUICommand : public virtual IUIElement {
 public:
  static constexpr std::string_view kIID = "{12AD281D-DB46-4008-A5E0-C33CA2D1FE76}";
  virtual int32_t GetHandled() = 0;
  virtual void SetHandled(int32_t value) = 0;
};

// An element that stands for another one (an edit copy, a filtered view of a list). The source
// methods carry "Source" in their names because the node's own Attach/Detach/IsAttached mean
// the owner link.
class IUISingleSourceProxy : public virtual IUIElement {
 public:
  static constexpr std::string_view kIID = "{E5AF618A-7391-4559-9EFC-9B1D72A1907C}";
  virtual RefPtr<IUIElement> GetSource() = 0;
  virtual void AttachSource(IUIElement* source) = 0;
  virtual void DetachSource() = 0;
  virtual bool IsSourceAttached() = 0;
};

}  // namespace cadrelle
