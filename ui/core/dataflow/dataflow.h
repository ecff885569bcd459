#pragma once
// The dataflow node: binds a source node and a target node by path, listens to the source as a
// session and stores each relevant change, converted, into the target param. The reader and
// writer kinds (element_dataflows.h) change where paths start and what is read.
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_object.h"
#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/core/dataflow/node_link.h"

namespace cadrelle {

// The text that never names an object or a param.
inline constexpr std::string_view kUndefinedText = "-undefined-";

class TUIDataflow : public TBOMObject,
                    public virtual IUIElementSession,
                    public virtual IUIDataflow {
 public:
  // --- IUIDataflow ---
  RefPtr<IUIDataConverter> GetConverter() override { return converter_; }
  void SetConverter(IUIDataConverter* converter) override;
  RefPtr<IUIElement> GetSource() override;
  void SetSource(IBOMObject* source) override;
  void BindSource() override;
  bool IsSourceBound() override { return sourceBound_; }
  RefPtr<IBOMObject> GetTarget() override { return target_.Get(); }
  void SetTarget(IBOMObject* target) override;
  void BindTarget() override;
  void Flow() override;
  void Suspend() override { suspended_ = true; }
  void Resume() override { suspended_ = false; }
  bool IsSuspended() const noexcept { return suspended_; }
  bool IsTargetBound() const noexcept { return targetBound_; }

  // --- IUIElementSession ---
  void SessionParamChanged(std::string_view name, const Value& value) override {
    SourceParamChanged(name, value);
  }
  // A source's every change reaches all its dataflows, one per param bound; the others are
  // passed over without being held or told.
  bool HearsChange(std::string_view name, const Value& value) override {
    return IsRelevantChange(name, value);
  }

  // Real children and content items first; then "source" and "target" (exact case).
  RefPtr<IBOMObject> FindChild(std::string_view name) override;

 protected:
  ~TUIDataflow() override;

  void Initialize() override;
  // Takes or makes the converter, attaches, then binds the target and the source.
  void SetOwner(IBOMObjectOwner* owner) override;
  // Unbinds (which may clear the target param, see SourceChanged) before the owner goes.
  void ClearOwner() override;

  virtual void SourceChanged(IBOMObject* oldSource);
  virtual void TargetChanged(IBOMObject* oldTarget) {}
  // Reads only (the source asks it through HearsChange holding nothing); SourceParamChanged
  // acts on nothing else.
  virtual bool IsRelevantChange(std::string_view name, const Value& value);
  virtual Value ReadSourceValue();
  virtual Value ReadTargetValue() { return Value(); }
  virtual void SourceParamChanged(std::string_view name, const Value& value);
  // The node that SourceObject and TargetObject are resolved from; null when paths cannot be
  // resolved now (a reader or writer that is not attached).
  virtual RefPtr<IBOMObject> PathOrigin();

  // The node at the path held by the param (null for "-undefined-" or a path that leads
  // nowhere).
  RefPtr<IBOMObject> ResolvePathParam(std::string_view paramName);
  // A param as text; the default when it is absent or is no text.
  std::string ParamText(std::string_view name, std::string_view defaultText);
  RefPtr<IBOMObject> SourceNode() const { return source_.Get(); }
  IBOMObject* SourceIdentity() const noexcept { return source_.Raw(); }

  bool sourceBound_ = false;

 private:
  void StopListening();

  NodeLink source_;
  NodeLink target_;
  NodeLink listenedTo_;  // the element this dataflow is registered with as a session
  bool targetBound_ = false;
  bool suspended_ = false;
  int flowDepth_ = 0;
  RefPtr<IUIDataConverter> converter_;
};

// "dataflow_any": the source counts as bound after every change of the source reference (even
// to none), any param change of the source is relevant, and the value read is the source node
// itself.
class TUIDataflowAny : public TUIDataflow {
 protected:
  void Initialize() override;
  void SourceChanged(IBOMObject* oldSource) override;
  bool IsRelevantChange(std::string_view name, const Value& value) override;
  Value ReadSourceValue() override;
};

// How often one dataflow may be re-entered by the flows it starts before it stops: a reader
// and a writer over the same value re-enter each other once; only a cycle whose converters
// change the value on every round reaches the cap.
inline constexpr int kMaxFlowReentry = 16;
// Flows stopped at the cap since the process started (each is also written to the debug log).
int DataflowCycleStops() noexcept;

}  // namespace cadrelle
