#include "hookengine/dispatcher/window_registry.h"

#include <utility>

namespace cadrelle::hook {

using Lock = win::CriticalSectionLock;

bool WindowRegistry::Add(HWND window, const std::string& caption) {
  Lock lock(lock_);
  auto [it, added] = windows_.try_emplace(window);
  if (!added) return false;
  it->second.hasCaption = !caption.empty();
  it->second.caption = caption;
  return true;
}

bool WindowRegistry::Remove(HWND window) {
  Lock lock(lock_);
  return windows_.erase(window) != 0;
}

bool WindowRegistry::Contains(HWND window) const {
  Lock lock(lock_);
  return windows_.count(window) != 0;
}

void WindowRegistry::SetUnbinding(HWND window, bool unbinding) {
  Lock lock(lock_);
  if (unbinding)
    unbinding_.insert(window);
  else
    unbinding_.erase(window);
}

bool WindowRegistry::IsUnbinding(HWND window) const {
  Lock lock(lock_);
  return !unbinding_.empty() && unbinding_.count(window) != 0;
}

void WindowRegistry::NoteMatch(HWND window, std::uint32_t rulesId, const std::string& caption) {
  Lock lock(lock_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  it->second.matched = true;
  it->second.matchedRulesId = rulesId;
  it->second.matchedCaption = caption;
}

bool WindowRegistry::IsSettled(HWND window, std::uint32_t rulesId) const {
  Lock lock(lock_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  const Entry& e = it->second;
  return e.matched && e.matchedRulesId == rulesId &&
         (e.captionChanges >= kCaptionRematchLimit || !e.hasCaption || e.caption == e.matchedCaption);
}

std::optional<int> WindowRegistry::NoteCaption(HWND window, const std::string& caption) {
  Lock lock(lock_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return std::nullopt;
  Entry& e = it->second;
  if (e.hasCaption && e.caption == caption) return std::nullopt;
  if (e.captionChanges < kCaptionRematchLimit) ++e.captionChanges;
  e.hasCaption = true;
  e.caption = caption;
  return e.captionChanges;
}

void WindowRegistry::RaiseCaptionChanges(HWND window, int value) {
  Lock lock(lock_);
  auto it = windows_.find(window);
  if (it != windows_.end() && it->second.captionChanges < value) it->second.captionChanges = value;
}

void WindowRegistry::SetRuleName(HWND window, std::string name) {
  Lock lock(lock_);
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.ruleName = std::move(name);
}

std::string WindowRegistry::RuleName(HWND window) const {
  Lock lock(lock_);
  auto it = windows_.find(window);
  return it == windows_.end() ? std::string() : it->second.ruleName;
}

std::vector<HWND> WindowRegistry::Windows() const {
  Lock lock(lock_);
  std::vector<HWND> windows;
  windows.reserve(windows_.size());
  for (const auto& [window, entry] : windows_) windows.push_back(window);
  return windows;
}

std::vector<HWND> WindowRegistry::PurgeDead() {
  std::vector<HWND> dead;
  Lock lock(lock_);
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (!::IsWindow(it->first)) {
      dead.push_back(it->first);
      it = windows_.erase(it);
    } else {
      ++it;
    }
  }
  return dead;
}

std::size_t WindowRegistry::Count() const {
  Lock lock(lock_);
  return windows_.size();
}

void WaitingRules::Set(HWND window, std::string text) {
  Lock lock(lock_);
  texts_[window] = std::move(text);
}

bool WaitingRules::Has(HWND window) const {
  Lock lock(lock_);
  return !texts_.empty() && texts_.count(window) != 0;
}

std::string WaitingRules::Get(HWND window) const {
  Lock lock(lock_);
  auto it = texts_.find(window);
  return it == texts_.end() ? std::string() : it->second;
}

bool WaitingRules::Remove(HWND window) {
  Lock lock(lock_);
  return texts_.erase(window) != 0;
}

std::vector<HWND> WaitingRules::Windows() const {
  Lock lock(lock_);
  std::vector<HWND> windows;
  for (const auto& [window, text] : texts_) windows.push_back(window);
  return windows;
}

}  // namespace cadrelle::hook
