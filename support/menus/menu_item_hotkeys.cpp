// Automatic hot keys: every shown caption of a menu level gets a letter or digit of its own,
// marked with "&", where one is free.
#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "support/menus/menu_item.h"

namespace cadrelle {
namespace {

constexpr std::wstring_view kHotkeyAlphabet = L"1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

wchar_t UpperAscii(wchar_t c) noexcept { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

// Units of the character at i: a surrogate pair is one character and never a hot key.
std::size_t CharLength(std::wstring_view text, std::size_t i) noexcept {
  if (IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) return 2;
  return 1;
}

struct Attempt {
  std::vector<std::pair<TMenuItem*, std::wstring>> assigned;  // item and its marked caption
  std::vector<TMenuItem*> left;                               // items that found no free letter
  std::wstring available;
};

}  // namespace

bool TMenuItem::HotkeysAutomatic() const noexcept {
  switch (autoHotkeys_) {
    case TMenuItemAutoFlag::maAutomatic: return true;
    case TMenuItemAutoFlag::maManual: return false;
    case TMenuItemAutoFlag::maParent: break;
  }
  return parent_ ? parent_->HotkeysAutomatic() : true;
}

bool TMenuItem::AssignAutoHotkeys(bool force) { return AssignAutoHotkeys(force, SystemHotkeyLocale()); }

bool TMenuItem::AssignAutoHotkeys(bool force, const HotkeyLocale& locale) {
  if (!force && (HasState(csDesigning) || !HotkeysAutomatic())) return false;

  // Captions that mark a free letter keep it; the others wait for one, in menu order (each
  // goes to the front, and the attempts serve the list from its back).
  std::wstring available(kHotkeyAlphabet);
  std::deque<TMenuItem*> waiting;
  for (TMenuItem* item : items_) {
    if (!item->visible_ || item->IsLine() || item->caption_.empty() || item->wideString_) continue;
    const std::wstring key = GetHotkeyChar(item->caption_);
    if (key.empty()) {
      waiting.push_front(item);
      continue;
    }
    if (key.size() != 1) continue;
    const wchar_t k = UpperAscii(key[0]);
    if (const auto at = available.find(k); at != std::wstring::npos) {
      available.erase(at, 1);
    } else if (kHotkeyAlphabet.find(k) != std::wstring_view::npos) {
      item->caption_ = StripHotkeyPrefix(item->caption_, locale);
      waiting.push_front(item);
    }
  }

  std::vector<TMenuItem*> work(waiting.begin(), waiting.end());
  Attempt best;
  Attempt last;
  bool haveBest = false;
  for (std::size_t attempt = 0; attempt < work.size(); ++attempt) {
    Attempt current;
    current.available = available;
    std::vector<TMenuItem*> remaining = work;
    for (std::size_t i = remaining.size(); i-- > 0;) {
      const std::wstring& caption = remaining[i]->caption_;
      for (std::size_t p = 0; p < caption.size(); p += CharLength(caption, p)) {
        if (CharLength(caption, p) != 1) continue;
        const auto at = current.available.find(UpperAscii(caption[p]));
        if (at == std::wstring::npos) continue;
        current.available.erase(at, 1);
        std::wstring marked = locale.farEast ? AddHotkeySuffix(caption, caption[p], p, locale)
                                             : caption.substr(0, p) + L"&" + caption.substr(p);
        current.assigned.emplace_back(remaining[i], std::move(marked));
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    current.left = remaining;
    const bool done = remaining.empty();
    if (current.assigned.size() > best.assigned.size()) {
      best = current;
      haveBest = true;
    }
    last = std::move(current);
    if (done) break;
    // The captions that found nothing are served first next time.
    std::vector<TMenuItem*> reordered;
    for (TMenuItem* item : work)
      if (std::find(remaining.begin(), remaining.end(), item) == remaining.end()) reordered.push_back(item);
    reordered.insert(reordered.end(), remaining.begin(), remaining.end());
    work = std::move(reordered);
  }
  if (!haveBest) best = std::move(last);

  for (auto& [item, caption] : best.assigned) item->caption_ = std::move(caption);
  if (locale.farEast) {
    for (TMenuItem* item : best.left) {
      if (item->caption_.find(L'&') != std::wstring::npos || best.available.empty()) continue;
      const wchar_t key = best.available.back();
      best.available.pop_back();
      item->caption_ = AddHotkeySuffix(item->caption_, key, std::wstring::npos, locale);
    }
  }
  return !best.assigned.empty();
}

std::wstring TMenuItem::AddHotkeySuffix(std::wstring caption, wchar_t ch, std::size_t position,
                                        const HotkeyLocale& locale) {
  if (HasDoubleByteChar(caption, locale)) {
    std::wstring suffix = L"(&";
    suffix += ch;
    suffix += L')';
    if (caption.size() >= 3 && caption.compare(caption.size() - 3, 3, L"...") == 0)
      caption.insert(caption.size() - 3, suffix);
    else
      caption += suffix;
    return caption;
  }
  if (position != std::wstring::npos && position <= caption.size()) caption.insert(position, 1, L'&');
  return caption;
}

}  // namespace cadrelle
