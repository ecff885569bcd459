#pragma once
// The rule properties of a window: the CRC of the rule applied to it and the mark that the
// CRC is valid. Console windows keep them on their observer window before Windows 7.
#include <windows.h>

#include <cstdint>
#include <optional>

namespace cadrelle::hook {

void SetRuleProperties(HWND window, std::uint32_t crc) noexcept;
void RemoveRuleProperties(HWND window) noexcept;
// The stored CRC while it is marked valid.
std::optional<std::uint32_t> StoredRuleCrc(HWND window) noexcept;

}  // namespace cadrelle::hook
