#pragma once
// The configuration upgrade: the converters of "res:iniresource/ConfigUpgrade.ini" whose version
// is newer than the version of the tree they name run over a loaded application object, in
// version order (docs/config-upgrade.md).
#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

inline constexpr wchar_t kConfigUpgradeDocument[] = L"res:iniresource/ConfigUpgrade.ini";
// The version of a tree that carries none.
inline constexpr std::string_view kOldestConfigVersion = "3.0";

// The converter root, loaded (and sorted) on the first call and held until
// FreeConfigUpgradeRules; a plain empty root when the program carries no document.
RefPtr<IBOMObject> GetConfigUpgradeRules();
// Detaches and releases the held root.
void FreeConfigUpgradeRules();
// Runs every converter that is newer than its object's version over the tree below root; the
// tree changes in memory only.
void UpgradeConfiguration(IBOMObject* root);
// A converter root made from a converter document's text: loaded, attached without an owner
// and sorted (GetConfigUpgradeRules does the same with the program's document).
RefPtr<IBOMObject> LoadConfigUpgradeRulesFromText(std::string_view text);
// The driver's walk over a given converter root.
void UpgradeConfigurationWith(IBOMObject& converters, IBOMObject* root);
// Version order; at equal versions "Options" converters before "BL" ones; other ties 0.
int CompareConverters(IBOMObject* a, IBOMObject* b);

// The packed version (VersionTextToInt) of a text of one to four dot-separated numbers with an
// optional "alpha", "beta" or "rc" suffix; nullopt for any other text.
std::optional<std::int32_t> PackedVersionText(std::string_view text);
// True when the converter (with its params version and VersionObject) names the object, seen
// from root, and is newer than the object's version ("3.0" when it has none). An object version
// that does not parse counts as current (and is logged).
bool ConverterIsNewer(IBOMObject& converter, IBOMObject& root, IBOMObject& object);

}  // namespace cadrelle
