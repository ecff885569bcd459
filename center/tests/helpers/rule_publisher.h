#pragma once
// The stand-in center's publication of window rules: the rules of a rule document (a "BL"
// element, over the programs' built-in templates) are compiled and packed by the center's
// own code and published as the center does, under a new rules id named in the service
// mapping.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/win/unique_handle.h"

namespace cadrelle::testing {

// A rule given by its parameter text as the hook libraries receive it, matched by one
// class-name criterion: for parts of rules that no rule document describes (test kinds).
struct RawRule {
  std::string name;
  std::string windowClass;
  std::string text;
};

class RulePublisher {
 public:
  // Publishes the rules; the id, or 0 with the reason in error.
  std::uint32_t Publish(std::string_view blXml, std::string& error);
  // Publishes the rules as they stand, in this order, packed as the center packs rules.
  std::uint32_t PublishRaw(const std::vector<RawRule>& rules, std::string& error);
  // Publishes one rule of a rule document: its text as the center's code makes it (over the
  // templates) and the built-in language, matched by one class-name criterion, with the skin
  // text of raw publications.
  std::uint32_t PublishDocumentRule(const std::string& ruleName, const std::string& windowClass,
                                    std::string_view blXml, std::string& error);
  // Rules id 0: no rules are published (the publications stay mapped).
  void Withdraw();
  // The event-log flag of the service mapping (off unless set), written at once when rules
  // are published and with every later publication.
  void SetEventLog(bool enabled);
  // The skin text (skin name -> icon list pairs) of the rule list of later raw publications.
  void SetSkin(std::string text) { skin_ = std::move(text); }

 private:
  bool WriteService(std::uint32_t rulesId);
  std::uint32_t PublishBytes(const std::string& bytes, std::string& error);

  win::Handle service_;
  std::vector<win::Handle> publications_;
  std::uint32_t count_ = 0;
  std::uint32_t rulesId_ = 0;
  bool eventLog_ = false;
  std::string skin_;
};

}  // namespace cadrelle::testing
