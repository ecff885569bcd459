#pragma once
// The process-wide pool of menu command ids. Every menu item holds one, so that the WM_COMMAND
// of a chosen item finds its object. Ids below 1000 are never handed out, and ids are 16 bits,
// so the pool holds 1000..65535; the lowest free id is handed out first, so freed ids come back.
#include <cstdint>

namespace cadrelle {

inline constexpr std::uint16_t kFirstMenuCommandId = 1000;

// The lowest free id, now taken; 0 when every id is in use (a live id is never handed out
// twice: its WM_COMMAND would reach the wrong item).
std::uint16_t NewMenuCommandId() noexcept;
// Gives an id back (nothing for 0, an id below 1000 or one that is free).
void ReleaseMenuCommandId(std::uint16_t id) noexcept;
// Whether the id is taken now.
bool MenuCommandIdInUse(std::uint16_t id) noexcept;

}  // namespace cadrelle
