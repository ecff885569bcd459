#pragma once
// The refreshes a model window's form owes the elements' listeners. Any process can post a
// message to the form, so the message carries no pointer: each refresh waits here under a
// token, the posted message names the token, and a token the queue does not hold is ignored.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/value/value.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

class AsyncRefreshQueue {
 public:
  // Keeps the refresh and returns the token to post (never 0).
  LPARAM Push(IUIElement* element, std::string name, Value value);
  // Takes the refresh of the token and tells the element's listeners; false for a token the
  // queue does not hold.
  bool Deliver(LPARAM token);
  // Drops a refresh whose message could not be posted.
  void Drop(LPARAM token);
  std::size_t Pending() const noexcept { return items_.size(); }

 private:
  struct Item {
    LPARAM token;
    RefPtr<IUIElement> element;
    std::string name;
    Value value;
  };
  std::vector<Item> items_;
  uint32_t next_ = 0;
};

}  // namespace cadrelle
