#include "ui/controls/lists/list_cell.h"

#include <optional>

#include "support/text/encoding.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace {

bool IsDirectCopy(IUIDataConverter* converter) {
  return converter && _stricmp(converter->GetTypeName().c_str(), "direct_copy") == 0;
}

// What a cell over the source shows after a change of the named param (empty: any param may
// have changed); nothing when the change is not the cell's.
std::optional<std::wstring> CellText(IUIElement* source, IUIDataConverter* converter, const std::string& param,
                                     std::string_view name) {
  Value result;
  if (param == kUndefinedName && converter && !IsDirectCopy(converter)) {
    // A converter of the whole object (a criterion's check set): every change counts.
    converter->Convert(Value::Interface(RefPtr<IUnknownLike>(source)), result);
  } else if (name.empty() || name == param) {
    const Value value = source->GetParamDef(param, Value::Wide(std::wstring()));
    if (converter) converter->Convert(value, result);
    else result = value;
  } else {
    return std::nullopt;
  }
  try {
    return result.IsEmpty() ? std::wstring() : result.ToWide();
  } catch (const std::exception&) {
    return std::wstring();
  }
}

}  // namespace

void TUILVCell::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "ListViewItemCell";
  elementTag_ = "cell";
  AddParam("SourceObject", Value(std::string()), kParamPersistable);
  AddParam("SourceParam", Value(std::string(kUndefinedName)), kParamPersistable);
}

RefPtr<IUIDataConverter> TUILVCell::TakeConverter() {
  RefPtr<IBOMObject> converter = FindChild("converter");
  if (!converter) {
    converter = CreateBOMObject("direct_copy", "converter");
    if (converter) GetChildren()->Add(converter);
  }
  return converter ? converter.Query<IUIDataConverter>() : nullptr;
}

void TUILVCell::Bind(IUILVItem* row, int column, IUIElement* element) {
  if (row_) Unbind();
  converter_ = TakeConverter();
  row_ = row;
  column_ = column;
  const std::string path = ParamText(this, "SourceObject", "");
  source_ = !element ? nullptr : path.empty() ? RefPtr<IUIElement>(element) : element->FindElement(path);
  if (!source_) return;
  source_->AddSession(this);
  if (ParamBool(this, "LanguageAware", false)) {
    RefPtr<IBOMObject> languages = FindByPath("/ML");
    languages_ = languages ? languages.Query<IUIElement>() : nullptr;
    if (languages_) languages_->AddSession(this);
  }
}

void TUILVCell::Unbind() {
  if (languages_) languages_->RemoveSession(this);
  languages_.reset();
  if (source_) source_->RemoveSession(this);
  source_.reset();
  column_ = -1;
  row_ = nullptr;
  converter_.reset();
}

void TUILVCell::SessionParamChanged(std::string_view name, const Value&) {
  if (!row_ || !source_ || column_ < 0) return;
  if (std::optional<std::wstring> text =
          CellText(source_.get(), converter_.get(), ParamText(this, "SourceParam", kUndefinedName), name))
    row_->SetCellText(column_, *text);
}

std::wstring TUILVCell::TextFor(IUIElement* element) {
  if (!converter_) converter_ = TakeConverter();
  const std::string path = ParamText(this, "SourceObject", "");
  RefPtr<IUIElement> source = !element ? nullptr : path.empty() ? RefPtr<IUIElement>(element) : element->FindElement(path);
  // A cell whose source is not found stays empty, as a bound one does.
  if (!source) return {};
  return CellText(source.get(), converter_.get(), ParamText(this, "SourceParam", kUndefinedName), "").value_or(L"");
}

}  // namespace cadrelle
