#include "ui/core/dataflow/reader_accum.h"

#include <cstdint>

namespace cadrelle {

namespace {

Value ItemValue(IBOMObject* item) { return item ? item->GetParamDef("Value", Value()) : Value(); }

}  // namespace

void TUIElementReaderAccum::Initialize() {
  TUIElementReader::Initialize();
  typeName_ = "reader_accum";
}

void TUIElementReaderAccum::BindSource() {
  TUIElementReader::BindSource();
  if (IsContentEmpty()) {
    sourceBound_ = false;
    return;
  }
  RefPtr<IBOMCollection> items = GetContent();
  bool bound = true;
  for (int i = 0; i < items->Count() && bound; ++i) {
    RefPtr<IBOMObject> item = items->GetItemI(i);
    bound = item && item->IsAttached();
  }
  if (bound) {
    binding_ = true;
    for (int i = 0; i < items->Count() && bound; ++i) {
      RefPtr<IUIDataflow> item = items->QueryItem<IUIDataflow>(i);
      if (!item) {
        bound = false;
        break;
      }
      item->BindSource();
      bound = item->IsSourceBound();
    }
    binding_ = false;
  }
  sourceBound_ = bound;
  if (bound) Accumulate();
}

void TUIElementReaderAccum::AttachContent() {
  TUIElementReader::AttachContent();
  if (IsAttached()) BindSource();
}

void TUIElementReaderAccum::HandleChange(std::string_view, IBOMObject*, std::string_view,
                                         IBOMObject*, const Value&) {
  if (!binding_) Accumulate();
}

void TUIElementReaderAccum::Accumulate() {
  const std::string op = ParamText("Operation", "");
  if (IsContentEmpty() || op.empty()) return;
  const std::string separator = op == "str_concat" ? ParamText("Separator", "") : std::string();
  RefPtr<IBOMCollection> items = GetContent();
  Value acc = ItemValue(items->GetItemI(0).get());
  for (int i = 1; i < items->Count(); ++i) {
    RefPtr<IBOMObject> item = items->GetItemI(i);
    Value v;
    const bool present = item && item->FindParam("Value", v);
    if (op == "boolean_and") {
      if (!acc.ToBool()) break;
      acc = present ? v.ToBool() : false;
      if (!acc.ToBool()) break;
    } else if (op == "boolean_or") {
      if (acc.ToBool()) break;
      acc = present ? v.ToBool() : false;
      if (acc.ToBool()) break;
    } else if (op == "integer_max") {
      const int64_t value = present ? v.ToInt64() : 0;
      if (acc.ToInt64() < value) acc = present ? v : Value(int32_t{0});
    } else if (op == "integer_sum") {
      const int64_t sum = acc.ToInt64() + (present ? v.ToInt64() : 0);
      acc = sum >= INT32_MIN && sum <= INT32_MAX ? Value(static_cast<int32_t>(sum))
                                                 : Value::Int64(sum);
    } else if (op == "str_concat") {
      std::wstring text = acc.ToWide();
      const std::wstring part = present ? v.ToWide() : std::wstring();
      if (!text.empty() && !separator.empty() && !part.empty())
        text += Value(separator).ToWide();
      text += part;
      acc = Value(text);
    }
  }
  accumulated_ = acc;
  if (!accumulated_.IsEmpty()) Flow();
}

}  // namespace cadrelle
