#pragma once
// The base of the tool items: a UI element that makes tool-bar buttons and menu entries for
// itself and keeps them in its holder, so that a change of the item reaches every one of them
// (an item on a tool bar and in a context menu updates both). Separators and dividers are
// plain tool items. Rules: docs/tool-bars.md.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/components/component.h"
#include "support/graphics/image_list.h"
#include "ui/controls/tool_item_interfaces.h"
#include "ui/core/element/param_access.h"
#include "ui/core/element/ui_element.h"
#include "ui/core/undo/undo_interfaces.h"

namespace cadrelle {

// Owns the buttons and menu entries made for one item, and the index the item's image has in
// each image list it was put into: a tool bar's list and a menu's list are different lists,
// so one index for both would name another item's image in one of them.
class ToolItemHolder : public TComponent {
 public:
  ToolItemHolder() : TComponent(nullptr) {}

  // Runs the visit for every button and every menu entry held.
  void ForEachButton(const std::function<void(widgets::ToolButton&)>& visit) const;
  void ForEachEntry(const std::function<void(TMenuItem&)>& visit) const;
  // The item's image in the list: added the first time, replaced in place later. The index,
  // or -1 when there is no such icon (the list keeps what it had).
  int PutIcon(TCustomImageList& list, std::string_view description, std::string_view name);
  // The same index in a second list that goes along with the first (a tool bar's disabled
  // images): blank images fill any gap so that the index names the item's image there too.
  void PutIconAt(TCustomImageList& list, int index, std::string_view description, std::string_view name);
  int IndexIn(const TCustomImageList* list) const noexcept;
  void ForgetIndices() noexcept;
  // Told when a held button or entry goes (or an image list it indexed): the component is
  // being destroyed, to be compared only.
  std::function<void(TComponent&)> OnRemoved;

 protected:
  ~ToolItemHolder() override = default;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  template <typename T>
  void ForEachHeld(const std::function<void(T&)>& visit) const;

  std::vector<std::pair<TCustomImageList*, int>> indices_;
};

class TUIToolItem : public TUIElement, public virtual IUIToolItem {
 public:
  widgets::ToolButton* CreateToolButton(widgets::ToolBar& bar) override;
  TMenuItem* CreateMenuItem(TComponent& menu) override;
  ToolItemHolder& Holder() const noexcept { return *holder_; }
  virtual bool IsEnabled();

 protected:
  ~TUIToolItem() override;
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void ClearOwner() override;
  virtual void SetupToolButton(widgets::ToolButton& button);
  virtual void SetupMenuItem(TMenuItem& item);

  // Hands the param's present value to ParamChanged again.
  void PushParam(std::string_view name);
  void ApplyVisible();
  void ApplyEnabled();
  std::string SubIconName() { return ParamText(this, "SubIconName", ""); }
  // The description's images on the button's bar (both lists) at the item's index; -1 and no
  // image for an empty description.
  void ShowBarIcon(widgets::ToolButton& button, const std::string& description);
  // The description's enabled image in the entry's menu images.
  void ShowEntryIcon(TMenuItem& entry, const std::string& description);

  // --- the command of a command or dynamic drop-down item ---
  void BindCommand();
  void UnbindCommand();
  // The bound command while it and the item are attached; a command detached from its tree
  // is as good as gone: nothing shows it as enabled and nothing runs it.
  RefPtr<IUICommand> LiveCommand() const;
  // The engine whose group a click of the item opens: the command's, else the one of the
  // nearest element above the item (its bar's window; a menu's control's window).
  RefPtr<IUIBaseUndoRedo> ClickUndoEngine(IUICommand& command);
  // The command's hint, " (" shortcut ")" after it when the command has a main shortcut.
  std::wstring HintWithShortcut() const;
  // The command's icon description.
  std::string CommandIcon() const;
  RefPtr<IUICommand> command_;
  RefPtr<IUIElement> uiElement_;

 private:
  ComponentPtr<ToolItemHolder> holder_;
};

class TUIToolItemSeparator : public TUIToolItem {
 protected:
  void Initialize() override;
  void SetupToolButton(widgets::ToolButton& button) override;
  void SetupMenuItem(TMenuItem& item) override;
};

class TUIToolItemDivider : public TUIToolItem {
 protected:
  void Initialize() override;
  void SetupToolButton(widgets::ToolButton& button) override;
};

// Every tool item of the object's content, in order.
std::vector<RefPtr<IUIToolItem>> ContentToolItems(IBOMObject* object);

}  // namespace cadrelle
