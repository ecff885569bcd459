#pragma once
// "reader_accum": a reader whose value is combined from the "Value" params of its content
// items, dataflows that each keep their own "Value" up to date. "Operation" chooses how
// (boolean_and, boolean_or, integer_max, integer_sum, str_concat with "Separator").
#include "ui/core/dataflow/element_dataflows.h"

namespace cadrelle {

class TUIElementReaderAccum : public TUIElementReader {
 public:
  // The reader's own binding, then bound only when every item is attached and bound.
  void BindSource() override;
  virtual void Accumulate();

 protected:
  void Initialize() override;
  // Items attach after the reader's own SetOwner bound it, so it binds again once they are.
  void AttachContent() override;
  // Any change inside the reader (an item's Value, its own Operation) recomputes the value;
  // the notification goes no further up.
  void HandleChange(std::string_view path, IBOMObject* source, std::string_view senderName,
                    IBOMObject* sender, const Value& value) override;
  Value ReadSourceValue() override { return accumulated_; }

 private:
  Value accumulated_;
  bool binding_ = false;
};

}  // namespace cadrelle
