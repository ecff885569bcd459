#include "ui/controls/window/async_refresh_queue.h"

#include <algorithm>

namespace cadrelle {

LPARAM AsyncRefreshQueue::Push(IUIElement* element, std::string name, Value value) {
  if (++next_ == 0) next_ = 1;
  const auto token = static_cast<LPARAM>(next_);
  items_.push_back({token, RefPtr<IUIElement>(element), std::move(name), std::move(value)});
  return token;
}

bool AsyncRefreshQueue::Deliver(LPARAM token) {
  const auto found = std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.token == token; });
  if (found == items_.end()) return false;
  Item item = std::move(*found);
  items_.erase(found);
  if (item.element) item.element->NotifySessions(item.name, item.value);
  return true;
}

void AsyncRefreshQueue::Drop(LPARAM token) {
  std::erase_if(items_, [&](const Item& item) { return item.token == token; });
}

}  // namespace cadrelle
