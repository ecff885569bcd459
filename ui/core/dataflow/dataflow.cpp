#include "ui/core/dataflow/dataflow.h"

#include <windows.h>

#include <atomic>

#include "ui/core/converters/converter.h"

namespace cadrelle {

namespace {

std::atomic<int> g_cycleStops{0};

void ReportCycleStop(const std::string& path) {
  ++g_cycleStops;
  const std::string line = "Cadrelle: dataflow " + path + " stopped: it re-entered itself " +
                           std::to_string(kMaxFlowReentry) + " times (a cycle)\n";
  OutputDebugStringA(line.c_str());
}

// Counts one level of re-entry for the duration of a flow.
class FlowDepth {
 public:
  explicit FlowDepth(int& depth) : depth_(depth) { ++depth_; }
  ~FlowDepth() { --depth_; }
  FlowDepth(const FlowDepth&) = delete;
  FlowDepth& operator=(const FlowDepth&) = delete;

 private:
  int& depth_;
};

}  // namespace

int DataflowCycleStops() noexcept { return g_cycleStops.load(); }

void TUIDataflow::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "dataflow";
  elementTag_ = "dataflow";
  AddParam("SourceObject", Value(std::string(kUndefinedText)), kParamPersistable);
  AddParam("SourceParam", Value(std::string(kUndefinedText)), kParamPersistable);
  AddParam("TargetObject", Value(std::string(kUndefinedText)), kParamPersistable);
  AddParam("TargetParam", Value(std::string(kUndefinedText)), kParamPersistable);
}

TUIDataflow::~TUIDataflow() { StopListening(); }

std::string TUIDataflow::ParamText(std::string_view name, std::string_view defaultText) {
  try {
    Value v = GetParamDef(name, Value());
    if (v.IsEmpty()) return std::string(defaultText);
    return v.ToAnsi();
  } catch (const ConversionError&) {
    return std::string(defaultText);
  }
}

RefPtr<IBOMObject> TUIDataflow::FindChild(std::string_view name) {
  if (auto found = TBOMObject::FindChild(name)) return found;
  if (name == "source") return source_.Get();
  if (name == "target") return target_.Get();
  return nullptr;
}

RefPtr<IBOMObject> TUIDataflow::PathOrigin() { return RefPtr<IBOMObject>(this); }

RefPtr<IBOMObject> TUIDataflow::ResolvePathParam(std::string_view paramName) {
  const std::string path = ParamText(paramName, kUndefinedText);
  if (path == kUndefinedText) return nullptr;
  RefPtr<IBOMObject> origin = PathOrigin();
  if (!origin) return nullptr;
  return origin->FindByPath(path);
}

void TUIDataflow::SetConverter(IUIDataConverter* converter) {
  converter_ = RefPtr<IUIDataConverter>(converter);
}

RefPtr<IUIElement> TUIDataflow::GetSource() {
  return source_.Get().Query<IUIElement>();
}

void TUIDataflow::StopListening() {
  if (!listenedTo_.IsSet()) return;
  RefPtr<IBOMObject> node = listenedTo_.Get();
  listenedTo_.Reset();
  if (auto element = node.Query<IUIElement>())
    element->RemoveSession(static_cast<IUIElementSession*>(this));
}

void TUIDataflow::SetSource(IBOMObject* source) {
  if (source == source_.Raw()) return;
  const RefPtr<IBOMObject> keepAlive(RefCount() > 0 ? this : nullptr);
  StopListening();
  RefPtr<IBOMObject> old = source_.Get();
  IBOMObject* oldIdentity = source_.Raw();
  source_.Set(source);
  const std::string param = ParamText("SourceParam", kUndefinedText);
  sourceBound_ = source && param != kUndefinedText && source->HasParam(param);
  SourceChanged(old ? old.get() : oldIdentity);
  RefPtr<IBOMObject> now = source_.Get();
  if (sourceBound_ && now) {
    if (auto element = now.Query<IUIElement>()) {
      listenedTo_.Set(now.get());
      element->AddSession(static_cast<IUIElementSession*>(this));
    }
  }
}

void TUIDataflow::SourceChanged(IBOMObject* oldSource) {
  if (!oldSource || source_.IsSet() || !targetBound_) return;
  RefPtr<IBOMObject> target = target_.Get();
  if (target && target->HasParam("AcceptUndefined"))
    target->SetParam(ParamText("TargetParam", kUndefinedText), Value());
}

void TUIDataflow::SetTarget(IBOMObject* target) {
  if (target == target_.Raw()) return;
  RefPtr<IBOMObject> old = target_.Get();
  target_.Set(target);
  const std::string param = ParamText("TargetParam", kUndefinedText);
  targetBound_ = target && param != kUndefinedText && target->HasParam(param);
  TargetChanged(old.get());
}

void TUIDataflow::BindSource() {
  RefPtr<IBOMObject> source = ResolvePathParam("SourceObject");
  SetSource(source.get());
}

void TUIDataflow::BindTarget() {
  RefPtr<IBOMObject> target = ResolvePathParam("TargetObject");
  SetTarget(target.get());
}

bool TUIDataflow::IsRelevantChange(std::string_view name, const Value&) {
  if (suspended_) return false;
  if (name.empty()) return true;
  // Every session of a source hears every change of it, so the test avoids copying the text.
  const TBOMParam* p = Params().Find("SourceParam");
  if (p && p->Value.kind() == ValueKind::AnsiString) return p->Value.AnsiPayload() == name;
  return name == ParamText("SourceParam", kUndefinedText);
}

void TUIDataflow::SourceParamChanged(std::string_view name, const Value& value) {
  if (IsRelevantChange(name, value)) Flow();
}

Value TUIDataflow::ReadSourceValue() {
  RefPtr<IBOMObject> source = source_.Get();
  if (!source) return Value();
  return source->GetParamDef(ParamText("SourceParam", kUndefinedText), Value());
}

void TUIDataflow::Flow() {
  if (!sourceBound_ || !targetBound_) return;
  if (flowDepth_ >= kMaxFlowReentry) {
    ReportCycleStop(GetPath());
    return;
  }
  const RefPtr<IBOMObject> keepAlive(RefCount() > 0 ? this : nullptr);
  FlowDepth depth(flowDepth_);
  RefPtr<IBOMObject> target = target_.Get();
  if (!target) return;
  Value value = ReadSourceValue();
  Value result = ReadTargetValue();
  RefPtr<IUIDataConverter> converter = converter_;
  // An empty value (a multi-selection that disagrees) passes only through a converter that
  // accepts undefined values, and then only into a target that accepts them too.
  const bool converterAccepts = converter && converter->HasParam("AcceptUndefined");
  if (value.IsEmpty() && !converterAccepts) return;
  if (converter) converter->Convert(value, result);
  if (result.IsEmpty() && !target->HasParam("AcceptUndefined")) return;
  target->SetParam(ParamText("TargetParam", kUndefinedText), result);
}

void TUIDataflow::SetOwner(IBOMObjectOwner* owner) {
  RefPtr<IUIDataConverter> converter;
  if (!IsChildrenEmpty())
    converter = GetChildren()->GetItemByName("converter").Query<IUIDataConverter>();
  if (!converter) {
    converter = CreateBOMObject("direct_copy", "converter").Query<IUIDataConverter>();
    if (!converter) converter = TAbstractObject::Create<TUIDirectCopy>();
    GetChildren()->Add(converter);
  }
  converter_ = converter;
  TBOMObject::SetOwner(owner);
  if (IsAttached()) {
    BindTarget();
    BindSource();
  }
}

void TUIDataflow::ClearOwner() {
  const RefPtr<IBOMObject> keepAlive(RefCount() > 0 ? this : nullptr);
  SetSource(nullptr);
  SetTarget(nullptr);
  converter_.reset();
  TBOMObject::ClearOwner();
}

// ------------------------------------------------------------------------------ dataflow_any

void TUIDataflowAny::Initialize() {
  TUIDataflow::Initialize();
  typeName_ = "dataflow_any";
}

void TUIDataflowAny::SourceChanged(IBOMObject* oldSource) {
  TUIDataflow::SourceChanged(oldSource);
  sourceBound_ = true;
}

bool TUIDataflowAny::IsRelevantChange(std::string_view, const Value&) { return !IsSuspended(); }

Value TUIDataflowAny::ReadSourceValue() {
  RefPtr<IBOMObject> source = SourceNode();
  return Value(RefPtr<IUnknownLike>(source.get()));
}

}  // namespace cadrelle
