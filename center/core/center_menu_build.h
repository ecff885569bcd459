#pragma once
// The center's build of the menus (support/menus/menu_build.h): wide captions held as
// hexadecimal UTF-16, separators without command ids, and a window of its own for every popup
// (and one for the popup list), made as utility windows whose procedure is a thunk into the
// popup list. The center calls it once at start, before its first menu.
namespace cadrelle::center {

void UseCenterMenuBuild() noexcept;

}  // namespace cadrelle::center
