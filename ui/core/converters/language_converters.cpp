#include "ui/core/converters/language_converters.h"

#include "support/text/brace_lists.h"
#include "ui/core/converters/converter_services.h"

namespace cadrelle {

// ------------------------------------------------------------------------------ listening

TUILanguageConverter::~TUILanguageConverter() { StopListening(); }

void TUILanguageConverter::StopListening() {
  if (!languages_.IsSet()) return;
  RefPtr<IBOMObject> node = languages_.Get();
  languages_.Reset();
  if (auto element = node.Query<IUIElement>())
    element->RemoveSession(static_cast<IUIElementSession*>(this));
}

void TUILanguageConverter::SetOwner(IBOMObjectOwner* owner) {
  TUIDataConverter::SetOwner(owner);
  if (!IsAttached()) return;
  RefPtr<IUIElement> languages = FindByPath("/ML").Query<IUIElement>();
  if (!languages) return;
  languages_.Set(languages.get());
  // The dataflow flowed when it bound; registering's own first call is not a change.
  registering_ = true;
  languages->AddSession(static_cast<IUIElementSession*>(this));
  registering_ = false;
}

void TUILanguageConverter::ClearOwner() {
  StopListening();
  TUIDataConverter::ClearOwner();
}

void TUILanguageConverter::SessionParamChanged(std::string_view, const Value&) {
  if (!registering_) LanguageChanged();
}

void TUILanguageConverter::LanguageChanged() {
  if (auto session = GetOwner().Query<IUIElementSession>())
    session->SessionParamChanged("", Value());
}

// ---------------------------------------------------------------------------- expand_string

void TUIMLExpandString::Initialize() {
  TUILanguageConverter::Initialize();
  typeName_ = "expand_string";
}

void TUIMLExpandString::Convert(const Value& value, Value& result) {
  result = Value(TrimText(GetConverterServices().expandLanguageMacros(TextOf(value), true)));
}

// ------------------------------------------------------------------------- localized_switch

void TUILocalizedSwitch::Initialize() {
  TUILanguageConverter::Initialize();
  typeName_ = "localized_switch";
  AddParam("ValuesMapping", Value(std::string("-undefined-")), kParamPersistable);
}

void TUILocalizedSwitch::LanguageChanged() {
  if (auto flow = GetOwner().Query<IUIDataflow>()) {
    flow->Flow();
    return;
  }
  TUILanguageConverter::LanguageChanged();
}

void TUILocalizedSwitch::Convert(const Value& value, Value& result) {
  const ConverterServices& services = GetConverterServices();
  std::wstring mapping = WideParam("ValuesMapping", L"-undefined-");
  const bool localized =
      mapping.size() > 2 && mapping.front() == L'%' && mapping.back() == L'%';
  if (localized) mapping = services.expandLanguageMacros(mapping, false);
  TTwoArrayOfString pairs;
  SplitNameValueList(std::wstring_view(mapping), pairs, L';', L'=');
  std::wstring found;
  if (!FindPairValue(pairs, TextOf(value), found) && !FindPairValue(pairs, L"_default_", found))
    return;
  if (localized)
    result = Value(found);
  else if (found.find(L'%') != std::wstring::npos)
    result = Value(services.expandLanguageMacros(found, false));
  else
    result = Value(services.languageString(found, L""));
}

}  // namespace cadrelle
