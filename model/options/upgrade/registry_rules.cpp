#include "model/options/upgrade/registry_rules.h"

#include <optional>

#include "foundation/base/registry_routines.h"
#include "foundation/languages/multi_languages.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"

namespace cadrelle {

namespace {

std::wstring ExpandedKey(const std::string& key) { return ExpandLanguageMacros(AnsiToWide(key), false); }

// A value as a pair of a ";" list writes it: in braces when it holds the item separator or
// anything a descriptor value must not hold bare.
std::string PairValueText(const std::string& value) {
  std::optional<std::string> text = DescriptorValueText(value);
  if (!text) return value;
  if (value.find(';') != std::string::npos && text->front() != '{') return "{" + value + "}";
  return *text;
}

}  // namespace

// ------------------------------------------------------------------------ CopyToRegistryRule

void TCopyToRegistryRule::Initialize() {
  TRule::Initialize();
  typeName_ = "CopyToRegistryRule";
  AddParam("SourcePath", Value(std::string()), kParamPersistable);
  AddParam("TargetParam", Value(std::string()), kParamPersistable);
}

void TCopyToRegistryRule::Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) {
  const std::string key = OwnText("TargetObject");
  const std::string name = OwnText("TargetParam");
  if (key.empty() || name.empty()) return;
  std::string text;
  if (!ReadSourceValue(sourceNode, OwnText("SourcePath"), targetRoot, text)) return;
  if (!RegistryWriteBool(HKEY_CURRENT_USER, ExpandedKey(key), AnsiToWide(name), text != "0"))
    LogUpgradeEvent(GetTypeName(), "RegistryWriteFailed", key + ";" + name);
}

// ------------------------------------------------------------------- registry sub-param rules

std::string RewriteSubParams(std::string_view text, std::string_view subParam,
                             const std::function<void(std::string& name, std::string& value)>& rewrite) {
  TOneArrayOfAnsiString items;
  SplitOutsideBraces(text, items, ';', false);
  std::string result;
  for (const std::string& item : items) {
    TOneArrayOfAnsiString pairs;
    SplitOutsideBraces(item, pairs, '\\', false);
    for (const std::string& pair : pairs) {
      const std::size_t equals = pair.find('=');
      if (equals == std::string::npos) {
        result += "\\" + pair;
        continue;
      }
      std::string name = pair.substr(0, equals);
      if (!SameTextAscii(name, subParam)) {
        result += "\\" + pair;
        continue;
      }
      std::string value = RemoveOuterBraces(std::string_view(pair).substr(equals + 1));
      rewrite(name, value);
      result += "\\" + name + "=" + PairValueText(value);
    }
    result += ";";
  }
  return result;
}

void TRegistrySubParamRule::Initialize() {
  TRule::Initialize();
  AddParam("SourcePath", Value(std::string()), kParamPersistable);
  AddParam("SourceObject", Value(std::string()), kParamPersistable);
  AddParam("SourceParam", Value(std::string()), kParamPersistable);
  AddParam("SourceSubParam", Value(std::string()), kParamPersistable);
}

void TRegistrySubParamRule::Execute(IHierStorage*, IBOMObject*) {
  const std::wstring key = ExpandedKey(OwnText("SourceObject"));
  const std::wstring valueName = AnsiToWide(OwnText("SourceParam"));
  const std::string subParam = OwnText("SourceSubParam");
  std::wstring stored;
  if (key.empty() || subParam.empty() || !RegistryReadString(HKEY_CURRENT_USER, key, valueName, stored) ||
      stored.empty())
    return;
  const std::string rewritten = RewriteSubParams(
      WideToAnsi(stored), subParam, [this](std::string& name, std::string& value) { RewritePair(name, value); });
  if (!RegistryWriteString(HKEY_CURRENT_USER, key, valueName, AnsiToWide(rewritten)))
    LogUpgradeEvent(GetTypeName(), "RegistryWriteFailed", OwnText("SourceObject") + ";" + OwnText("SourceParam"));
}

void TChangeRegistrySubParamValueRule::Initialize() {
  TRegistrySubParamRule::Initialize();
  typeName_ = "ChangeRegistrySubParamValueRule";
  AddParam("ValueToCheck", Value(std::string()), kParamPersistable);
  AddParam("ValueToSet", Value(std::string()), kParamPersistable);
  AddParam("ValueToSetElse", Value(std::string()), kParamPersistable);
}

void TChangeRegistrySubParamValueRule::RewritePair(std::string&, std::string& value) {
  value = value == OwnText("ValueToCheck") ? OwnText("ValueToSet") : OwnText("ValueToSetElse");
}

void TChangeRegistrySubParamRule::Initialize() {
  TRegistrySubParamRule::Initialize();
  typeName_ = "ChangeRegistrySubParamRule";
  AddParam("TargetSubParam", Value(std::string()), kParamPersistable);
}

void TChangeRegistrySubParamRule::RewritePair(std::string& name, std::string&) {
  const std::string target = OwnText("TargetSubParam");
  if (!target.empty()) name = target;
}

}  // namespace cadrelle
