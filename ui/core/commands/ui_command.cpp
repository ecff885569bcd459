#include "ui/core/commands/ui_command.h"

#include <windows.h>

#include "foundation/objectmodel/object_names.h"
#include "support/keys/shortcut_text.h"
#include "support/text/brace_lists.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

void TUICommand::Initialize() {
  TUIElement::Initialize();
  typeName_ = "bomuicommand";
  elementTag_ = "command";
  handled_ = 0;
  shortcutTexts_.clear();
  shortcutCodes_.clear();
  AddParam("Caption", Value(std::wstring()), kParamPersistable);
  AddParam("Hint", Value(std::wstring()), kParamPersistable);
  AddParam("Shortcut", Value(std::wstring()), kParamPersistable);
  AddParam("Icon", Value(std::wstring()), kParamPersistable);
  AddParam("Enabled", Value(true), kParamPersistable);
  AddParam("MainShortcutIndex", Value(0), kParamPersistable);
}

void TUICommand::ParamChanged(std::string_view name, const Value& oldValue,
                              const Value& newValue) {
  TUIElement::ParamChanged(name, oldValue, newValue);
  if (!SameNameNoCase(name, "Shortcut")) return;
  shortcutTexts_.clear();
  shortcutCodes_.clear();
  TOneArrayOfString parts;
  if (SplitOutsideBraces(ParamWide(this, "Shortcut", L""), parts, L';', false) > 0)
    shortcutTexts_ = std::move(parts);
  for (const std::wstring& text : shortcutTexts_) shortcutCodes_.push_back(TextToShortCut(text));
}

std::wstring TUICommand::GetCaption() { return ParamWide(this, "Caption", L""); }
void TUICommand::SetCaption(const std::wstring& caption) { SetParam("Caption", Value(caption)); }
std::wstring TUICommand::GetHint() { return ParamWide(this, "Hint", L""); }
void TUICommand::SetHint(const std::wstring& hint) { SetParam("Hint", Value(hint)); }
std::wstring TUICommand::GetIcon() { return ParamWide(this, "Icon", L""); }
void TUICommand::SetShortcut(const std::wstring& shortcut) {
  SetParam("Shortcut", Value(shortcut));
}
bool TUICommand::GetEnabled() { return ParamBool(this, "Enabled", true); }
void TUICommand::SetEnabled(bool value) { SetParam("Enabled", Value(value)); }

std::wstring TUICommand::GetMainShortcutText() {
  const int index = ParamInt(this, "MainShortcutIndex", 0);
  if (index < 0 || static_cast<std::size_t>(index) >= shortcutTexts_.size()) return {};
  return shortcutTexts_[index];
}

int TUICommand::FindShortcut(uint16_t shortCut) const {
  if (shortCut == 0) return -1;
  for (std::size_t i = 0; i < shortcutCodes_.size(); ++i)
    if (shortcutCodes_[i] == shortCut) return static_cast<int>(i);
  return -1;
}

bool TUICommand::MatchShortcut(uint16_t charCode, int32_t keyData, int& index) {
  index = FindShortcut(ShortCutOfKeyMessage(charCode, keyData));
  return index >= 0;
}

// --------------------------------------------------------------------------- link params

TUICommand::LinkParam* TUICommand::FindLink(std::string_view name) {
  for (LinkParam& l : links_)
    if (SameNameNoCase(l.name, name)) return &l;
  return nullptr;
}

bool TUICommand::FindParam(std::string_view name, Value& value) {
  const bool exists = TUIElement::FindParam(name, value);
  if (exists && value.IsEmpty())
    if (LinkParam* l = FindLink(name))
      if (RefPtr<IBOMObject> node = l->link.Get()) value = Value::Interface(node);
  return exists;
}

Value TUICommand::GetParamDef(std::string_view name, const Value& defaultValue) {
  Value value;
  return FindParam(name, value) ? value : defaultValue;
}

void TUICommand::SetLinkParam(std::string_view name, IBOMObject* node) {
  if (!HasParam(name)) return;
  const RefPtr<IBOMObject> keepNode(node);
  Value old;
  FindParam(name, old);
  LinkParam* l = FindLink(name);
  if (!l) l = &links_.emplace_back(LinkParam{std::string(name), NodeLink()});
  l->link.Set(node);
  params_.SetValue(name, Value());  // whatever was stored goes; the link answers now
  const Value now = node ? Value::Interface(keepNode) : Value();
  if (!cadrelle::ValuesDiffer(old, now)) return;
  ParamChanged(name, old, now);
  if (initialised_) NotifyChange("params/" + std::string(name), this, name_, this, old);
}

// ----------------------------------------------------------------------------- collection

void TUICommands::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "bomuicommands";
  elementTag_ = "commands";
  contentItemType_ = "bomuicommand";
  contentItemTag_ = "command";
  SetName("commands");
}

// ------------------------------------------------------------------------------ shortcuts

uint16_t ShortCutOfKeyMessage(uint16_t charCode, int32_t keyData) {
  if (charCode > 0xFF) return 0;
  uint16_t shortCut = charCode;
  if (GetKeyState(VK_SHIFT) < 0) shortCut |= kShortCutShift;
  if (GetKeyState(VK_CONTROL) < 0) shortCut |= kShortCutCtrl;
  if ((static_cast<uint32_t>(keyData) & 0x20000000u) != 0) shortCut |= kShortCutAlt;
  return shortCut;
}

}  // namespace cadrelle
