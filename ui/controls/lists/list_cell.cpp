#include "ui/controls/lists/list_cell.h"

#include "support/text/encoding.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace {

bool IsDirectCopy(IUIDataConverter* converter) {
  return converter && _stricmp(converter->GetTypeName().c_str(), "direct_copy") == 0;
}

}  // namespace

void TUILVCell::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "ListViewItemCell";
  elementTag_ = "cell";
  AddParam("SourceObject", Value(std::string()), kParamPersistable);
  AddParam("SourceParam", Value(std::string(kUndefinedName)), kParamPersistable);
}

void TUILVCell::Bind(IUILVItem* row, int column, IUIElement* element) {
  if (row_) Unbind();
  RefPtr<IBOMObject> converter = FindChild("converter");
  if (!converter) {
    converter = CreateBOMObject("direct_copy", "converter");
    if (converter) GetChildren()->Add(converter);
  }
  converter_ = converter ? converter.Query<IUIDataConverter>() : nullptr;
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
  const std::string param = ParamText(this, "SourceParam", kUndefinedName);
  Value result;
  if (param == kUndefinedName && converter_ && !IsDirectCopy(converter_.get())) {
    // A converter of the whole object (a criterion's check set): every change counts.
    converter_->Convert(Value::Interface(RefPtr<IUnknownLike>(source_.get())), result);
  } else if (name.empty() || name == param) {
    const Value value = source_->GetParamDef(param, Value::Wide(L""));
    if (converter_) converter_->Convert(value, result);
    else result = value;
  } else {
    return;
  }
  Show(result);
}

void TUILVCell::Show(const Value& value) {
  std::wstring text;
  try {
    text = value.IsEmpty() ? std::wstring() : value.ToWide();
  } catch (const std::exception&) {
  }
  row_->SetCellText(column_, text, HasParam("Unicode"));
}

}  // namespace cadrelle
