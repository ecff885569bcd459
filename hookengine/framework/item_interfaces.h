#pragma once
// The contracts of the extension framework. Every action, trigger, agent, operation,
// publisher, plug-in and window extender is a named item; the parts of an extended window
// are slaves of an owner and go through one life cycle, which their owner drives:
//   Init(owner), Bind, AttachWindow (only when IsProperWindow, else Unbind), DetachWindow
//   (only when IsAttached), Unbind, Done.
// Init, Bind and AttachWindow visit owned parts first to last; DetachWindow, Unbind and Done
// last to first. Done drops the owner reference and so breaks the owner-part cycle. Unbind
// may come twice (once for a window that does not suit the part, once at tear-down) and must
// be harmless the second time.
//
// Names are ANSI texts in both builds, like the descriptors they come from.
#include <windows.h>

#include <string>
#include <string_view>

#include "support/objects/ref_ptr.h"

namespace cadrelle::hook {

class IItem : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{A97A0D5A-4204-4FED-96F5-0ACEEF4BF213}";
  virtual std::string GetName() const = 0;
  virtual void SetName(std::string_view name) = 0;
  // Runs the parameter text through the item's InitParam again: a later text adds to or
  // overrides earlier settings and keeps what it does not name.
  virtual void ParseParams(std::string_view params) = 0;

  // True when the object is a T or derives from it (the class test of a class reference).
  template <class T>
  bool IsObjectOfClass() const noexcept {
    return dynamic_cast<const T*>(this) != nullptr;
  }
};

class ISlave : public virtual IItem {
 public:
  static constexpr std::string_view kIID = "{3A08E545-AF40-43E7-A986-20C651A215C8}";
  virtual void Init(const RefPtr<IItem>& owner) = 0;
  virtual void Done() = 0;
  virtual void Bind() = 0;
  virtual void Unbind() = 0;
  virtual RefPtr<IItem> GetOwner() const = 0;
};

class IWindowPart : public virtual ISlave {
 public:
  static constexpr std::string_view kIID = "{3CC955CD-8F32-4507-AC6F-73035A237957}";
  virtual bool IsProperWindow(HWND window) = 0;
  virtual void AttachWindow() = 0;
  virtual void DetachWindow() = 0;
  virtual bool IsAttached() const = 0;
};

class IWindowHandler;
class IActions;
class ITriggers;

// The owner of window parts (the window extender; a trigger for its agents): the way a part
// reaches the window's services and its siblings.
class IWindowPartOwner : public virtual IItem {
 public:
  static constexpr std::string_view kIID = "{D1FEA1C3-CAEE-4288-A6C3-B66EB864CAC6}";
  virtual RefPtr<IWindowHandler> GetWindowHandler() = 0;
  virtual RefPtr<IActions> GetActions() = 0;
  virtual RefPtr<ITriggers> GetTriggers() = 0;
};

}  // namespace cadrelle::hook
