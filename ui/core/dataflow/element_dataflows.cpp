#include "ui/core/dataflow/element_dataflows.h"

#include <cstdint>

namespace cadrelle {

namespace {

// The owner of the dataflow's owner: the element whose readers or writers hold it.
RefPtr<IBOMObject> CollectionElement(TBOMObject* flow) {
  if (!flow->IsAttached()) return nullptr;
  RefPtr<IBOMObjectOwner> collection = flow->GetOwner();
  if (!collection) return nullptr;
  auto* slave = dynamic_cast<IBOMObjectSlave*>(collection.get());
  if (!slave) return nullptr;
  return slave->GetOwner();
}

}  // namespace

// ---------------------------------------------------------------------------------- readers

void TUIElementReader::Initialize() {
  TUIDataflow::Initialize();
  typeName_ = "reader";
  AddParam("TargetObject", Value(std::string()), kParamPersistable);
}

RefPtr<IBOMObject> TUIElementReader::PathOrigin() { return CollectionElement(this); }

void TUIElementReader::BindSource() {
  if (IsAttached()) TUIDataflow::BindSource();
}

void TUIElementReader::BindTarget() {
  if (IsAttached()) TUIDataflow::BindTarget();
}

void TUIElementReaderDefault::Initialize() {
  TUIElementReader::Initialize();
  typeName_ = "reader_default";
}

Value TUIElementReaderDefault::ReadSourceValue() {
  RefPtr<IBOMObject> source = SourceNode();
  if (!source) return Value();
  Value fallback;
  if (RefPtr<IBOMObject> target = GetTarget())
    fallback = target->GetParamDef(ParamText("TargetParam", kUndefinedText), Value());
  return source->GetParamDef(ParamText("SourceParam", kUndefinedText), fallback);
}

// ---------------------------------------------------------------------------------- writers

void TUIElementWriter::Initialize() {
  TUIDataflow::Initialize();
  typeName_ = "writer";
  AddParam("SourceObject", Value(std::string()), kParamPersistable);
}

RefPtr<IBOMObject> TUIElementWriter::PathOrigin() { return CollectionElement(this); }

void TUIElementWriter::BindSource() {
  if (IsAttached()) TUIDataflow::BindSource();
}

void TUIElementWriter::BindTarget() {
  if (IsAttached()) TUIDataflow::BindTarget();
}

void TUIElementWriterDefault::Initialize() {
  TUIElementWriter::Initialize();
  typeName_ = "writer_default";
}

Value TUIElementWriterDefault::ReadTargetValue() {
  RefPtr<IBOMObject> target = GetTarget();
  if (!target) return Value();
  return target->GetParamDef(ParamText("TargetParam", kUndefinedText), Value());
}

void TUIElementWriterSum::Initialize() {
  TUIElementWriter::Initialize();
  typeName_ = "writer_sum";
}

void TUIElementWriterSum::SourceChanged(IBOMObject* oldSource) {
  TUIElementWriter::SourceChanged(oldSource);
  std::vector<std::string> names;
  const std::string list = ParamText("SourceParam", kUndefinedText);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) names.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  if (!names.empty()) names_ = std::move(names);
  RefPtr<IBOMObject> source = SourceNode();
  sourceBound_ = source != nullptr;
  for (const std::string& name : names_) {
    if (!sourceBound_) break;
    sourceBound_ = name != kUndefinedText && source->HasParam(name);
  }
}

bool TUIElementWriterSum::IsRelevantChange(std::string_view name, const Value& value) {
  if (TUIElementWriter::IsRelevantChange(name, value)) return true;
  if (IsSuspended()) return false;
  for (const std::string& n : names_)
    if (n == name) return true;
  return false;
}

Value TUIElementWriterSum::ReadSourceValue() {
  RefPtr<IBOMObject> source = SourceNode();
  int64_t sum = 0;
  if (source)
    for (const std::string& name : names_)
      sum += source->GetParamDef(name, Value(int32_t{0})).ToInt32();
  if (sum >= INT32_MIN && sum <= INT32_MAX) return Value(static_cast<int32_t>(sum));
  return Value::Int64(sum);
}

void TUIElementWriterStrSum::Initialize() {
  TUIElementWriterSum::Initialize();
  typeName_ = "writer_strsum";
}

Value TUIElementWriterStrSum::ReadSourceValue() {
  RefPtr<IBOMObject> source = SourceNode();
  std::wstring text;
  if (!source) return Value(text);
  auto textOf = [&](const std::string& name) {
    return source->GetParamDef(name, Value(std::wstring())).ToWide();
  };
  Value delimiter;
  if (!FindParam("Delimiter", delimiter)) {
    for (const std::string& name : names_) text += textOf(name);
    return Value(text);
  }
  const std::wstring separator = delimiter.ToWide();
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::wstring part = textOf(names_[i]);
    if (i == 0) {
      text = part;
    } else if (!part.empty()) {
      text += separator;
      text += part;
    }
  }
  return Value(text);
}

// ------------------------------------------------------------------------------ collections

void TUIElementReaders::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "readers";
  elementTag_ = "readers";
  contentItemType_ = "reader";
  contentItemTag_ = "dataflow";
  name_ = "readers";
  params_.SetValue("name", Value(std::string("readers")));
}

void TUIElementWriters::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "writers";
  elementTag_ = "writers";
  contentItemType_ = "writer";
  contentItemTag_ = "dataflow";
  name_ = "writers";
  params_.SetValue("name", Value(std::string("writers")));
}

}  // namespace cadrelle
