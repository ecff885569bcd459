#include "hookengine/dispatcher/rule_properties.h"

#include "hookengine/messages/library_messages.h"
#include "support/os/console_support.h"

namespace cadrelle::hook {

void SetRuleProperties(HWND window, std::uint32_t crc) noexcept {
  if (!Atoms().RuleCrc || !Atoms().RuleCrcValid) return;
  SetWindowPropEx(window, MAKEINTATOM(Atoms().RuleCrc), reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(crc)));
  SetWindowPropEx(window, MAKEINTATOM(Atoms().RuleCrcValid), reinterpret_cast<HANDLE>(1));
}

void RemoveRuleProperties(HWND window) noexcept {
  if (Atoms().RuleCrc) RemoveWindowPropEx(window, MAKEINTATOM(Atoms().RuleCrc));
  if (Atoms().RuleCrcValid) RemoveWindowPropEx(window, MAKEINTATOM(Atoms().RuleCrcValid));
}

std::optional<std::uint32_t> StoredRuleCrc(HWND window) noexcept {
  if (!Atoms().RuleCrc || !Atoms().RuleCrcValid) return std::nullopt;
  if (!GetWindowPropEx(window, MAKEINTATOM(Atoms().RuleCrcValid))) return std::nullopt;
  return static_cast<std::uint32_t>(
      reinterpret_cast<std::uintptr_t>(GetWindowPropEx(window, MAKEINTATOM(Atoms().RuleCrc))));
}

}  // namespace cadrelle::hook
