#include "support/menus/menu_build.h"

namespace cadrelle {
namespace {

constinit MenuBuild g_build{};

}  // namespace

void SetMenuBuild(const MenuBuild& build) noexcept { g_build = build; }
const MenuBuild& CurrentMenuBuild() noexcept { return g_build; }

}  // namespace cadrelle
