#pragma once
// "uicommandlink": stands in for another command elsewhere in the tree, named by the path
// "Command" relative to the link. A static link binds once when attached; with "DynamicBind"
// every request resolves the path afresh and no target is held between requests.
#include "ui/core/commands/ui_command.h"

namespace cadrelle {

class TUICommandLink : public TUICommand {
 public:
  void Update() override;
  void Execute() override;
  // The target while bound and alive, else null.
  RefPtr<IUICommand> Target() const;
  // Whether the static binding at attach found a target.
  bool IsBound() const noexcept { return bound_; }

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;
  bool Bind();
  void Unbind();

 private:
  // Binds for one request; false when there is nothing to forward to.
  bool BeginRequest();
  void EndRequest();

  NodeLink target_;
  bool bound_ = false;
  bool busy_ = false;
};

}  // namespace cadrelle
