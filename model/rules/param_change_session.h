#pragma once
// One subscription of a model object to a param of another element (configuration program
// only): the session listens to the source and passes changes of that one param on to its
// owner. The owner keeps its sessions and stops them when it is detached or destroyed.
#include "model/rules/model_interfaces.h"

#if defined(CADRELLE_MODEL_CONFIG)

#include <string>
#include <string_view>

namespace cadrelle {

class TParamChangeSession final : public RefCounted<IUIElementSession> {
 public:
  // The owner is not counted (it owns the session); the source is, while the session lives.
  TParamChangeSession(IParamChangeSessionOwner* owner, IUIElement* source,
                      std::string_view paramName);

  void Start();
  // Stops listening and forgets the owner; later notifications do nothing.
  void Stop() noexcept;
  // A change of the session's param (case-sensitive name) or the initial notification (empty
  // name) passes the source's current value of the param on to the owner.
  void SessionParamChanged(std::string_view name, const Value& value) override;

 private:
  IParamChangeSessionOwner* owner_;
  RefPtr<IUIElement> source_;
  std::string paramName_;
  bool started_ = false;
};

}  // namespace cadrelle

#endif
