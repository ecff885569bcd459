#pragma once
// The action and trigger pairs that rules loaded with their templates' actions and triggers
// write alike. A publication writes them once for each pair of templates (structure, stored)
// and every other such rule takes them after its own name, instead of building them again from
// its copies of the template's actions, triggers and agents (docs/rule-publication.md).
#include "model/rules/model_build.h"

#if defined(CADRELLE_MODEL_CENTER)

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cadrelle {

class IBOMObject;

class SharedRuleTexts {
 public:
  // What the first rule of a pair of templates gives the others: its action and trigger pairs,
  // and its extra params (which its actions gave it as they attached), for the rules that
  // attached without making their actions (TWindowRules::LetsRuleLeaveUnmade).
  struct Texts {
    std::shared_ptr<const std::string> pairs;  // never null; shared by the texts that take them
    // The action pairs' length at the start of pairs: a rule whose actions alone are its
    // templates' takes these and builds its trigger pairs.
    std::size_t actionPairsSize = 0;
    // Where each trigger's pair lies in pairs (none for a trigger that wrote none), by the
    // trigger's name, in the list's order: a rule whose actions are its templates' takes the
    // pair of a trigger it left as its templates made it.
    struct TriggerPair {
      std::string name;
      std::size_t offset = 0, size = 0;
    };
    std::vector<TriggerPair> triggerPairs;
    const TriggerPair* FindTrigger(std::string_view name) const noexcept {
      const TriggerPair* found = nullptr;
      for (const TriggerPair& pair : triggerPairs) {
        if (pair.name != name) continue;
        if (found) return nullptr;  // two of a name: which is which is the list's to say
        found = &pair;
      }
      return found;
    }
    std::string extraParams;
    // The pairs' CRC and the shift over their length (Crc32Combine): each rule's text CRC joins
    // its name pair's to these instead of reading the kilobytes of pairs again.
    std::uint32_t pairsCrc = 0;
    std::uint32_t pairsShift = 0;
  };
  // The texts kept for rules of these templates, or null.
  const Texts* Find(const IBOMObject* structure, const IBOMObject* stored) const noexcept {
    for (const Entry& entry : entries_)
      if (entry.structure == structure && entry.stored == stored) return &entry.texts;
    return nullptr;
  }
  void Keep(const IBOMObject* structure, const IBOMObject* stored, Texts texts) {
    entries_.push_back({structure, stored, std::move(texts)});
  }

 private:
  // A document's rules name a handful of templates: a list searched in order is enough.
  struct Entry {
    const IBOMObject* structure;
    const IBOMObject* stored;
    Texts texts;
  };
  std::vector<Entry> entries_;
};

}  // namespace cadrelle

#endif
