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

class RulePublisher {
 public:
  // Publishes the rules; the id, or 0 with the reason in error.
  std::uint32_t Publish(std::string_view blXml, std::string& error);
  // Rules id 0: no rules are published (the publications stay mapped).
  void Withdraw();

 private:
  bool WriteService(std::uint32_t rulesId);

  win::Handle service_;
  std::vector<win::Handle> publications_;
  std::uint32_t count_ = 0;
};

}  // namespace cadrelle::testing
