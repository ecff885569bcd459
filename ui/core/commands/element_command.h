#pragma once
// "uicontrolcommand": a command whose work is done by the element that owns its commands
// collection. Update and Execute pass the request by the command's name to that element's
// UpdateCommand and ExecuteCommand; listeners hear of Enabled and Caption only when an update
// really changed them.
#include "ui/core/commands/ui_command.h"

namespace cadrelle {

// The element that owns the commands collection a command is attached to; null when there is
// none or it is no UI element.
RefPtr<IUIElement> CollectionOwnerElement(IBOMObjectOwner* collection);

class TUIElementCommand : public TUICommand {
 public:
  void Update() override;
  void Execute() override;
  RefPtr<IUIElement> GetUndoRedoEngine() override;
  // The sender the element is given with each request; none for this kind.
  virtual RefPtr<IUIElement> GetSender() { return nullptr; }
  // The element that decides; null while unbound.
  RefPtr<IUIElement> BoundElement() const;

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;
  // Binds to an element (the param "UIElement" follows); null unbinds.
  void BindElement(IUIElement* element);
  // The element that Update and Execute ask: the bound one unless a kind aims elsewhere.
  virtual RefPtr<IUIElement> Receiver() { return BoundElement(); }
  // Whether the kind can act at all now; an update disables a command that cannot, whatever
  // the element says.
  virtual bool CanAct() { return true; }

 private:
  NodeLink bound_;
  IUIElement* boundElement_ = nullptr;  // the bound node as element, valid while bound_ lives
  bool offByKind_ = false;              // the last update found that the kind could not act
};

}  // namespace cadrelle
