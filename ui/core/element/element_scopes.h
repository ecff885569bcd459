#pragma once
// Guards that elements put around calls which may come back into them or drop their last
// holder: a flag or a depth held for a scope, and a reference that keeps a node alive.
#include "foundation/objectmodel/bom_object.h"

namespace cadrelle {

// Sets the flag for the scope and restores its former value after.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = old_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// One level of a depth counter for the scope.
class DepthScope {
 public:
  explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
  ~DepthScope() { --depth_; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;

 private:
  int& depth_;
};

// One level of an element's quiet depth with its session notifications off, both restored
// after: the element's own changes meanwhile are no news to anybody.
class QuietScope {
 public:
  QuietScope(int& depth, bool& sessionsActive)
      : depth_(depth), sessionsActive_(sessionsActive), was_(sessionsActive) {
    ++depth_;
    sessionsActive_ = false;
  }
  ~QuietScope() {
    --depth_;
    sessionsActive_ = was_;
  }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  int& depth_;
  bool& sessionsActive_;
  bool was_;
};

// A reference to the node for the rest of the call; none while the node is being made or
// destroyed (no counted holder yet, or none any more).
inline RefPtr<IBOMObject> KeepAlive(TBOMObject* node) {
  return node && node->RefCount() > 0 ? RefPtr<IBOMObject>(node) : nullptr;
}

}  // namespace cadrelle
