#pragma once
// A tree view (the system's SysTreeView32) for the model's navigation trees: items with an
// image and a state image each, a normal and a state image list of its own, timers on its
// window, and a height computation deferred through a message of its own. Its notifications,
// mouse and keys go to the listener its owner is; items are the window's (the owner builds them
// again for a window made anew).
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

// What the tree view tells its owner. The owner is a plain pointer the owner clears before it
// goes (Widget::SetOwner(nullptr)), so nothing reaches a control that is gone.
class TreeViewListener {
 public:
  // The selection is about to move to the item (a user's click or key); false keeps it.
  virtual bool TreeSelChanging(HTREEITEM item) { return true; }
  virtual void TreeSelChanged(HTREEITEM item, UINT action) {}
  virtual void TreeItemExpanding(HTREEITEM item) {}
  virtual void TreeItemExpanded(HTREEITEM item) {}
  virtual void TreeItemDeleted(HTREEITEM item) {}
  // Before the system's handling of the button (which may select and track a drag).
  virtual void TreeMouseDown(POINT point, UINT keys) {}
  virtual void TreeMouseMove(POINT point, UINT keys) {}
  virtual void TreeMouseUp(POINT point, UINT keys) {}
  // The window lost the mouse capture it had taken (never the system's own drag tracking).
  virtual void TreeCaptureLost() {}
  // A left click the system reported (the point in client coordinates).
  virtual void TreeClick(POINT point) {}
  // True consumes the key.
  virtual bool TreeKeyDown(WORD key) { return false; }
  virtual void TreeKeyUp(WORD key) {}
  virtual void TreeTimer(UINT_PTR id) {}
  virtual void TreeDeferredHeight() {}
  virtual void TreeThemeChanged() {}
  virtual void TreeFocused() {}
  virtual void TreeBeginDrag(HTREEITEM item) {}
  // Whether the item is drawn in the highlight colours besides the selected one.
  virtual bool TreeItemMarked(HTREEITEM item) { return false; }

 protected:
  ~TreeViewListener() = default;
};

struct TreeViewStyle {
  bool showButtons = true;
  bool showLines = true;
  bool showRoot = true;
  bool hideSelection = false;
  bool hotTrack = false;
  bool rowSelect = true;
  bool dragEnabled = false;
  bool border = true;
};

class TreeView : public WinWidget {
 public:
  // Timers of the owner take ids from here up; the window's own timers stay below.
  static constexpr UINT_PTR kOwnerTimerBase = 0x7100;

  TreeView();
  ~TreeView() override;

  const TreeViewStyle& Style() const noexcept { return style_; }
  // Changes the window's style bits in place (the items stay).
  void SetStyle(const TreeViewStyle& style);

  // The lists are the widget's: the one replaced goes, after the window lets it go.
  void SetImages(HIMAGELIST images);
  void SetStateImages(HIMAGELIST images);
  HIMAGELIST Images() const noexcept { return images_; }
  HIMAGELIST StateImages() const noexcept { return stateImages_; }

  // Items. A null parent is the top level; the new item goes last.
  HTREEITEM InsertItem(HTREEITEM parent, const std::wstring& text, LPARAM data);
  void DeleteItem(HTREEITEM item);
  void DeleteAllItems();
  void SetItemText(HTREEITEM item, const std::wstring& text);
  std::wstring ItemText(HTREEITEM item);
  void SetItemImage(HTREEITEM item, int image);
  int ItemImage(HTREEITEM item);
  // 0 shows no state image; n the state list's image n - 1 (an index past the list: its place).
  void SetItemStateImage(HTREEITEM item, int index);
  int ItemStateImage(HTREEITEM item);
  void SetItemHasChildren(HTREEITEM item, bool value);
  bool ItemHasChildren(HTREEITEM item);
  // Puts the children of the parent (null: the top level) into the order given (every child
  // once); the items keep their handles, data and subtrees.
  void ReorderChildren(HTREEITEM parent, const std::vector<HTREEITEM>& order);
  void Expand(HTREEITEM item, bool expand);
  bool IsExpanded(HTREEITEM item);
  HTREEITEM Selected();
  void Select(HTREEITEM item);
  // The item shown as a drop target (null: none).
  void SetDropHighlight(HTREEITEM item);
  HTREEITEM Parent(HTREEITEM item);
  // The first child of the item (of the top level for null).
  HTREEITEM FirstChild(HTREEITEM item);
  HTREEITEM NextSibling(HTREEITEM item);
  HTREEITEM PreviousSibling(HTREEITEM item);
  HTREEITEM NextVisible(HTREEITEM item);
  HTREEITEM FirstVisible();
  HTREEITEM HitTest(POINT point, UINT* flags = nullptr);
  // The item's row (or its text only); empty when it is not shown.
  RECT ItemRect(HTREEITEM item, bool textOnly = false);
  void InvalidateItem(HTREEITEM item);
  void SetTopItem(HTREEITEM item);
  int ItemHeight();
  int Count();
  // Items whose ancestors are all expanded.
  int VisibleItemCount();
  bool HorizontalScrollBarShown();

  // Drawing waits until the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  void StartTimer(UINT_PTR id, UINT milliseconds);
  void StopTimer(UINT_PTR id);
  // Posts the deferred-height message unless one is on its way: a burst of requests is
  // answered once.
  void RequestDeferredHeight();

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  void HandleDestroying() override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  TreeViewListener* Listener() const noexcept;
  // To the window when it exists (0 without one): only inserting an item makes the window.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
  // A node's own message: straight to the tree's procedure (WinWidget::SendToItem).
  LRESULT ItemSend(UINT message, WPARAM wParam, LPARAM lParam);
  DWORD StyleBits() const noexcept;
  LRESULT CustomDraw(NMTVCUSTOMDRAW& draw);
  bool Notify(NMHDR& header, LRESULT& result);

  TreeViewStyle style_;
  HIMAGELIST images_ = nullptr;
  HIMAGELIST stateImages_ = nullptr;
  int updateCount_ = 0;
  bool heightPending_ = false;
  // Where the last left press landed (client coordinates): the place of the click the tree
  // reports with a bare notification.
  std::optional<POINT> press_;
};

}  // namespace cadrelle::widgets
