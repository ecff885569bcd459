#pragma once
// Dataflows keep one param of a target node in step with one param of a source node, through
// a converter. See docs/dataflow.md.
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

// Turns the value a dataflow read into the value it stores. result arrives holding the
// dataflow's starting value (empty, or the target's current value for a "writer_default") and
// leaves holding the value to store; left as it arrived, it stores nothing (or keeps the target).
class IUIDataConverter : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{ED31807E-79B9-439B-B4FC-956263CC4144}";
  virtual void Convert(const Value& value, Value& result) = 0;
};

class IUIDataflow : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{5AA957E0-6DFB-46BA-91B8-EC2C23E583E1}";

  virtual RefPtr<IUIDataConverter> GetConverter() = 0;
  // Replaces the converter in use; the "converter" child stays as it is.
  virtual void SetConverter(IUIDataConverter* converter) = 0;
  virtual RefPtr<IUIElement> GetSource() = 0;
  virtual void SetSource(IBOMObject* source) = 0;
  virtual void BindSource() = 0;
  virtual bool IsSourceBound() = 0;
  virtual RefPtr<IBOMObject> GetTarget() = 0;
  virtual void SetTarget(IBOMObject* target) = 0;
  virtual void BindTarget() = 0;
  // One flow, even while suspended.
  virtual void Flow() = 0;
  virtual void Suspend() = 0;
  // Nothing flows to catch up.
  virtual void Resume() = 0;
};

}  // namespace cadrelle
