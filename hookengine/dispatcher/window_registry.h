#pragma once
// The windows the rule dispatcher has registered (offered and matched at least once), with
// what it keeps of each: the caption as last seen, how often a caption change re-matched it,
// what it was last matched with, and the name of the rule given to it. Also the windows whose
// extender is being taken down. One lock guards all of it; nothing here sends a message or
// waits while holding it.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "support/win/critical_section.h"

namespace cadrelle::hook {

// Re-matching on caption changes stops once a window's count reaches this; raising the count
// to kCaptionChangesStopped stops it for good.
inline constexpr int kCaptionRematchLimit = 4;
inline constexpr int kCaptionChangesStopped = 2147483647;

class WindowRegistry {
 public:
  // Registers the window with its caption (empty: none recorded) and a caption-change count
  // of 0; false when it was registered already.
  bool Add(HWND window, const std::string& caption);
  // Forgets the window; true when it was registered.
  bool Remove(HWND window);
  bool Contains(HWND window) const;

  void SetUnbinding(HWND window, bool unbinding);
  bool IsUnbinding(HWND window) const;

  // The window was matched with the rules of this id while its caption was this one.
  void NoteMatch(HWND window, std::uint32_t rulesId, const std::string& caption);
  // True when a new match for the default reason would give what the last one gave: it was
  // made with these rules, and the caption is the one it was made with or caption changes no
  // longer re-match the window.
  bool IsSettled(HWND window, std::uint32_t rulesId) const;

  // A caption seen for the window: nullopt when the window is not registered or the caption
  // is the one recorded; otherwise the caption is recorded and the answer is the window's
  // caption-change count for this change (raised by one while below the limit).
  std::optional<int> NoteCaption(HWND window, const std::string& caption);
  // Raises the count to at least value.
  void RaiseCaptionChanges(HWND window, int value);

  // The name of the rule whose text the window was given (its extender's rule name).
  void SetRuleName(HWND window, std::string name);
  std::string RuleName(HWND window) const;

  std::vector<HWND> Windows() const;
  // Forgets the windows that no longer exist; answers them.
  std::vector<HWND> PurgeDead();
  std::size_t Count() const;

 private:
  struct Entry {
    int captionChanges = 0;
    bool hasCaption = false;
    std::string caption;
    bool matched = false;
    std::uint32_t matchedRulesId = 0;
    std::string matchedCaption;
    std::string ruleName;
  };

  mutable win::CriticalSection lock_;
  std::unordered_map<HWND, Entry> windows_;
  std::unordered_set<HWND> unbinding_;
};

// The rule texts of windows that wait for their extender (until they are visible), with
// their own lock.
class WaitingRules {
 public:
  void Set(HWND window, std::string text);
  bool Has(HWND window) const;
  std::string Get(HWND window) const;
  // Removes the entry; true when there was one.
  bool Remove(HWND window);
  std::vector<HWND> Windows() const;

 private:
  mutable win::CriticalSection lock_;
  std::unordered_map<HWND, std::string> texts_;
};

}  // namespace cadrelle::hook
