#pragma once
// Heap records that travel as the lParam of a window message (a deferred after-message call,
// a hook record handed to its own thread). Any process may post the same message number with
// any lParam, so a receiver never dereferences an lParam it was given: it claims the record
// from the table of the records the library made, and only a record claimed there is used and
// freed. Whoever claims a record owns it; a record nobody will claim (its thread or window is
// gone) is claimed by a sweep.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "support/win/critical_section.h"

namespace cadrelle::hook {

template <class Record>
class RecordTable {
 public:
  // Keeps the record and answers the address to put into the message.
  Record* Add(std::unique_ptr<Record> record) {
    Record* address = record.get();
    win::CriticalSectionLock lock(lock_);
    records_.push_back(std::move(record));
    return address;
  }

  // The record at the address when this table holds it, now owned by the caller; null for
  // any other address.
  std::unique_ptr<Record> Claim(const void* address) {
    win::CriticalSectionLock lock(lock_);
    auto it = std::find_if(records_.begin(), records_.end(),
                           [address](const std::unique_ptr<Record>& r) { return r.get() == address; });
    if (it == records_.end()) return nullptr;
    std::unique_ptr<Record> record = std::move(*it);
    records_.erase(it);
    return record;
  }

  // Every record for which the test holds, now owned by the caller. The test runs under the
  // table's lock: it must not wait or send messages.
  template <class Test>
  std::vector<std::unique_ptr<Record>> ClaimIf(Test test) {
    std::vector<std::unique_ptr<Record>> claimed;
    win::CriticalSectionLock lock(lock_);
    for (auto it = records_.begin(); it != records_.end();) {
      if (test(**it)) {
        claimed.push_back(std::move(*it));
        it = records_.erase(it);
      } else {
        ++it;
      }
    }
    return claimed;
  }

  std::size_t Count() const {
    win::CriticalSectionLock lock(lock_);
    return records_.size();
  }

 private:
  mutable win::CriticalSection lock_;
  std::vector<std::unique_ptr<Record>> records_;
};

}  // namespace cadrelle::hook
