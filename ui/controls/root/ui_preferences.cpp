// The UI root's "UIPreferences.ini": opened when the root is attached (a missing or unreadable
// file gives an empty document), one "control" element per control path, written as text XML
// when the root is detached, unless a restore asked for a restart.
#include "foundation/app/config_folder.h"
#include "foundation/base/paths.h"
#include "foundation/lock/file_system_security.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "support/text/encoding.h"
#include "ui/controls/root/ui_root.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

std::wstring UIPreferencesFolder() {
  std::wstring folder = UsesCustomConfigFolder() ? ConfigFolder() : std::wstring();
  if (folder.empty()) folder = GetUserAppDataFolder();
  return IncludeTrailingBackslashW(folder);
}

void TUI::SetOwner(IBOMObjectOwner* owner) {
  TUIElement::SetOwner(owner);
  if (IsAttached()) OpenPreferences();
}

void TUI::ClearOwner() {
  if (preferences_ && !ParamBool(this, "NeedToRestart", false)) WritePreferences();
  preferences_.reset();
  definitions_.reset();
  TUIElement::ClearOwner();
}

void TUI::OpenPreferences() {
  const std::wstring path = preferencesFolder_ + Utf8ToWide(kUIPreferencesFileName);
  try {
    preferences_ = OpenXMLFileStorage(path);
  } catch (const std::exception& error) {
    AppendInitErrorLogItems({"UI", "UIPreferences", "Error", error.what()});
    preferences_.reset();
  }
  if (preferences_ && preferences_.Query<IXMLNodeStorage>() && preferences_.Query<IXMLNodeStorage>()->GetNode())
    return;
  RefPtr<IXMLStorage> fresh = NewXMLStorage("ui_preferences");
  preferences_ = fresh ? fresh.Query<IHierStorage>() : nullptr;
}

void TUI::WritePreferences() {
  RefPtr<IXMLStorage> document = preferences_.Query<IXMLStorage>();
  if (!document) return;
  try {
    ::CreateDirectoryW(preferencesFolder_.c_str(), nullptr);
    document->SaveToFile(preferencesFolder_ + Utf8ToWide(kUIPreferencesFileName), false);
  } catch (const std::exception& error) {
    AppendInitErrorLogItems({"UI", "UIPreferences", "Error", error.what()});
  }
}

RefPtr<IHierStorage> TUI::PreferencesOf(IIntersessionParamsHolder* holder, bool create) {
  if (!preferences_ || !holder) return nullptr;
  std::string path = holder->GetPath();
  if (path == "/") path = holder->GetName();
  const int count = preferences_->GetChildCount("control");
  for (int i = 0; i < count; ++i) {
    RefPtr<IHierStorage> element = preferences_->GetChild("control", i);
    if (element && element->GetAttr("name", Value(std::string())).ToAnsi() == path) return element;
  }
  if (!create) return nullptr;
  RefPtr<IHierStorage> element = preferences_->AddChild("control");
  if (element) element->SetAttr("name", Value(path));
  return element;
}

void TUI::LoadIntersessionParams(IIntersessionParamsHolder* holder) {
  if (holder) holder->LoadIntersessionParams(PreferencesOf(holder, false).get());
}

void TUI::SaveIntersessionParams(IIntersessionParamsHolder* holder) {
  if (RefPtr<IHierStorage> element = PreferencesOf(holder, true)) holder->SaveIntersessionParams(element.get());
}

}  // namespace cadrelle
