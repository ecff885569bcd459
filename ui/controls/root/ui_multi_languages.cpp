#include "ui/controls/root/ui_multi_languages.h"

#include "foundation/base/registry_routines.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/objectmodel/object_names.h"
#include "support/os/product_names.h"
#include "support/text/encoding.h"
#include "ui/controls/ui_control.h"

namespace cadrelle {

void TUIMultiLanguages::Initialize() {
  TUIElement::Initialize();
  typeName_ = "ML";
  elementTag_ = "ML";
  contentItemType_ = "ML";
  AddParam("LanguagesList", Value(std::wstring()), 0);
  AddParam("CurrentLanguage", Value(std::wstring(L"en")), 0);
  if (RefPtr<IBOMObjectSlave> readers = AddNewChild("readers", "readers"))
    if (RefPtr<IBOMObject> reader = CreateBOMObject(
            "reader{SourceObject=/Options/Registry/Language\\SourceParam=ParamValue\\TargetParam=CurrentLanguage}",
            "CurrentLanguage"))
      if (auto node = readers.Query<TBOMObject>()) node->AddContentItem(reader);
}

bool TUIMultiLanguages::OwnParam(std::string_view name) { return TUIElement::HasParam(name); }

bool TUIMultiLanguages::HasParam(std::string_view name) {
  // In translation mode every id reads (as itself), so the translator sees where it goes.
  return OwnParam(name) || LanguageStringExists(Utf8ToWide(name)) || IsTranslationMode();
}

bool TUIMultiLanguages::FindParam(std::string_view name, Value& value) {
  if (OwnParam(name)) return TUIElement::FindParam(name, value);
  value = Value(GetLanguageString(Utf8ToWide(name), value.IsEmpty() ? std::wstring() : value.ToWide()));
  return true;
}

Value TUIMultiLanguages::GetParamDef(std::string_view name, const Value& defaultValue) {
  Value value = defaultValue;
  FindParam(name, value);
  return value;
}

void TUIMultiLanguages::AttachChildren() {
  TUIElement::AttachChildren();
  // The language the program carries is always one to choose, also where no language file
  // is installed beside it (the list was empty then), unless a file of its id comes instead.
  TLanguages* languages = GetLanguageList();
  std::wstring list;
  const TLanguage builtIn = BuiltInLanguage();
  if (!builtIn.Id.empty() && !(languages && languages->GetItems(builtIn.Id)))
    list = builtIn.Id + L"=" + builtIn.GetDisplayName();
  for (int i = 0; languages && i < languages->GetCount(); ++i) {
    const TLanguage* language = languages->GetItems(i);
    if (!list.empty()) list += L";";
    list += language->Id + L"=" + language->GetDisplayName();
  }
  SetParam("LanguagesList", Value(list));
  std::wstring language;
  if (RegistryReadString(HKEY_CURRENT_USER, kRegistryRoot, L"Language", language))
    SetParam("CurrentLanguage", Value(language));
}

void TUIMultiLanguages::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  if (!SameNameNoCase(name, "CurrentLanguage")) return;
  TBOMObject::ParamChanged(name, oldValue, newValue);
  if (!SelectLanguage(newValue.ToWide())) return;
  const RefPtr<IBOMObject> keep(this);
  RefPtr<IBOMObject> ui = FindByPath("/UI");
  if (ui) ui->BroadcastEvent(kEventLayoutUpdate, 1, nullptr);
  TUIElement::ParamChanged("", Value(), Value());
  if (ui) ui->BroadcastEvent(kEventLayoutUpdate, 0, nullptr);
}

}  // namespace cadrelle
