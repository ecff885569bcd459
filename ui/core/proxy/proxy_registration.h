#pragma once

namespace cadrelle {

// Registers "bomuimultisourceproxy" (the element of a list's or tree's multi-selection) and
// the content accessors "bomuiadvancedcontentaccessor" and "bomuitextfilteraccessor" that
// "advanced_access" makes. Call once at program start, after the UI element classes.
void RegisterProxyClasses();

}  // namespace cadrelle
