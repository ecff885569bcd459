#include "model/rules/param_change_session.h"

#if defined(CADRELLE_MODEL_CONFIG)

namespace cadrelle {

TParamChangeSession::TParamChangeSession(IParamChangeSessionOwner* owner, IUIElement* source,
                                         std::string_view paramName)
    : owner_(owner), source_(source), paramName_(paramName) {}

void TParamChangeSession::Start() {
  if (started_ || !source_) return;
  started_ = true;
  source_->AddSession(this);
}

void TParamChangeSession::Stop() noexcept {
  owner_ = nullptr;
  if (!started_) return;
  started_ = false;
  try {
    source_->RemoveSession(this);
  } catch (...) {
  }
}

void TParamChangeSession::SessionParamChanged(std::string_view name, const Value& value) {
  if (!owner_ || !source_) return;
  if (!name.empty() && name != paramName_) return;
  const RefPtr<IUnknownLike> keepAlive(this);
  owner_->SubscribedParamChanged(source_.get(), paramName_,
                                 source_->GetParamDef(paramName_, Value()), value);
}

}  // namespace cadrelle

#endif
