#pragma once
// Readers and writers: dataflows that stand in the "readers" and "writers" children of a UI
// element and resolve both paths from that element. A reader brings a value into the element
// (its target path defaults to the element itself), a writer takes one out (its source path
// defaults to the element). They bind only while attached.
#include <string>
#include <vector>

#include "ui/core/dataflow/dataflow.h"

namespace cadrelle {

class TUIElementReader : public TUIDataflow {
 public:
  void BindSource() override;
  void BindTarget() override;

 protected:
  void Initialize() override;
  // The element that owns the collection this dataflow stands in (its owner's owner).
  RefPtr<IBOMObject> PathOrigin() override;
};

// When the source lacks the param, the value read is the target's current value.
class TUIElementReaderDefault : public TUIElementReader {
 protected:
  void Initialize() override;
  Value ReadSourceValue() override;
};

class TUIElementWriter : public TUIDataflow {
 public:
  void BindSource() override;
  void BindTarget() override;

 protected:
  void Initialize() override;
  RefPtr<IBOMObject> PathOrigin() override;
};

// The converter starts from the target's current value, so it can change a part of it.
class TUIElementWriterDefault : public TUIElementWriter {
 protected:
  void Initialize() override;
  Value ReadTargetValue() override;
};

// SourceParam lists several params separated by ";"; the value is their integer sum. Bound
// only when the source has every listed param; a change of any of them flows.
class TUIElementWriterSum : public TUIElementWriter {
 protected:
  void Initialize() override;
  void SourceChanged(IBOMObject* oldSource) override;
  bool IsRelevantChange(std::string_view name, const Value& value) override;
  Value ReadSourceValue() override;

  std::vector<std::string> names_;
};

// The listed params' texts joined; with a param "Delimiter" the delimiter stands before each
// further non-empty text.
class TUIElementWriterStrSum : public TUIElementWriterSum {
 protected:
  void Initialize() override;
  Value ReadSourceValue() override;
};

// The plain nodes that hold an element's readers and writers.
class TUIElementReaders : public TBOMObject {
 protected:
  void Initialize() override;
};

class TUIElementWriters : public TBOMObject {
 protected:
  void Initialize() override;
};

}  // namespace cadrelle
