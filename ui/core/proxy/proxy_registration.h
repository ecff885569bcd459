#pragma once

namespace cadrelle {

// Registers "bomuimultisourceproxy", the element of a list's or tree's multi-selection. Call
// once at program start, after the UI element classes.
void RegisterProxyClasses();

}  // namespace cadrelle
