#pragma once
// The base of the icons that stand in for a hidden window: it keeps the owner, a copy of the
// window's icon, the window's caption as the tip, and whether the icon is permanent (shown
// also while the window is visible) and restores on a double click. The icon and the tip are
// taken when the icon first shows, not when the window gets its rule: most windows never
// show theirs, and each copy of an icon costs the window system a round of requests while
// the program starts.
#include <windows.h>

#include <string>

#include "extension/icons/icon_interfaces.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {

class TMinimizedIcon : public RefCounted<IIcon> {
 public:
  // A permanent icon shows when the window is visible.
  void Init(const RefPtr<IIconOwner>& owner) override;
  void Done() override;
  void CheckPermanencyState(bool show) override;
  bool PermanentIcon() const override { return permanentIcon_; }
  // Shows or hides the icon at once when an owner and an icon exist; an icon that stands in
  // for the hidden window stays.
  void SetPermanentIcon(bool value) override;
  bool UseDoubleClick() const override { return useDoubleClick_; }
  void SetUseDoubleClick(bool value) override { useDoubleClick_ = value; }
  bool IconShown() const override { return iconCreated_; }
  HICON Icon() const noexcept { return icon_.get(); }
  const std::wstring& ToolTipText() const noexcept { return toolTipText_; }

 protected:
  // Takes ownership; a different icon replaces (and destroys) the one kept.
  virtual void SetIcon(HICON icon);
  HWND OwnerWindow() const;
  // The owner's icon and the window's caption, the first time (Show calls it); once taken,
  // the window's changes of either are followed.
  void TakeImage();
  // A new copy of the owner's icon of the size this icon shows.
  virtual HICON OwnerIcon();

  RefPtr<IIconOwner> owner_;
  win::Icon icon_;
  bool iconCreated_ = false;
  bool imageTaken_ = false;
  bool permanentIcon_ = false;
  std::wstring toolTipText_;
  bool useDoubleClick_ = false;
};

}  // namespace cadrelle::hook
