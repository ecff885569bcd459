#pragma once
// The kinds of items that the typed collections hold. Each is named here with its identity
// so that collections, owners and the registry can be written against it; the operations of
// each kind are declared here as the code that implements them arrives (operations, actions,
// triggers and agents; the extender's window services).
#include <string_view>

#include "hookengine/framework/item_interfaces.h"

namespace cadrelle::hook {

// The window services an extender offers its parts (timers, properties, DPI, ...).
class IWindowHandler : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{EFDE4CFC-4347-4DAF-A12E-8A86B0F3977A}";
};

class IOperation : public virtual IItem {
 public:
  static constexpr std::string_view kIID = "{3361CD7C-1DA2-442E-A9DC-C11CC3779013}";
};

class IAction : public virtual IWindowPart {
 public:
  static constexpr std::string_view kIID = "{207E06FD-F347-4FB0-A206-5E90E8E774F3}";
};

class ITrigger : public virtual IWindowPart {
 public:
  static constexpr std::string_view kIID = "{630F0AF0-4F09-46FC-9CEC-EE6AA6272444}";
};

class IAgent : public virtual IWindowPart {
 public:
  static constexpr std::string_view kIID = "{60C04E36-35FD-45B9-BE90-42B428A822DF}";
};

}  // namespace cadrelle::hook
