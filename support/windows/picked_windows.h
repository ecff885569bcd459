#pragma once
// Picked windows handed to commands and readers by number. A window picker publishes the record
// of the window it reports for the length of one param change and puts the record's token in
// the param "WindowHandle"; every reader resolves the token here. A token is never an address:
// a stale token (its change delivered), a number nobody published and 0 resolve to nothing, so a
// forged or kept value can never reach memory. The table is per thread: a record lives on the
// stack of the thread that reports it, and only that thread's readers can see it.
#include <cstdint>

#include "support/windows/window_info.h"

namespace cadrelle {

// Tokens are positive and fit in 32 bits, whatever integer kind the param carries; 0 means no
// window.
using PickedWindowToken = std::int64_t;

// Publishes a copy of the record while it exists; nests (an inner publication does not end an
// outer one). Tokens are not reused while the process could still hold an earlier one.
class PublishedWindow {
 public:
  explicit PublishedWindow(TWindowInfo info);
  ~PublishedWindow();
  PublishedWindow(const PublishedWindow&) = delete;
  PublishedWindow& operator=(const PublishedWindow&) = delete;

  PickedWindowToken Token() const noexcept { return token_; }
  const TWindowInfo& Info() const noexcept { return info_; }

 private:
  TWindowInfo info_;
  PickedWindowToken token_;
};

// The record of a live token published on this thread; null for anything else.
const TWindowInfo* ResolvePickedWindow(PickedWindowToken token) noexcept;

}  // namespace cadrelle
