#include "extension/icons/minimized_icon.h"

#include "support/windows/window_text.h"

namespace cadrelle::hook {
namespace {

constexpr UINT kTextTimeout = 100;

}  // namespace

HWND TMinimizedIcon::OwnerWindow() const { return owner_ ? owner_->MainWnd() : nullptr; }

void TMinimizedIcon::Init(const RefPtr<IIconOwner>& owner) {
  owner_ = owner;
  SetIcon(owner_ ? owner_->GetIcon() : nullptr);
  const HWND window = OwnerWindow();
  toolTipText_ = window ? GetWindowTextTimeoutW(window, kTextTimeout) : std::wstring();
  CheckPermanencyState(window && ::IsWindowVisible(window));
}

void TMinimizedIcon::Done() {
  const RefPtr<IIcon> self(this);
  Hide();
  owner_.reset();
  SetIcon(nullptr);
}

void TMinimizedIcon::SetIcon(HICON icon) {
  if (icon == icon_.get()) return;
  icon_.reset(icon);
}

void TMinimizedIcon::CheckPermanencyState(bool show) {
  if (!permanentIcon_) return;
  if (show)
    Show();
  else
    Hide();
}

void TMinimizedIcon::SetPermanentIcon(bool value) {
  if (value == permanentIcon_) return;
  permanentIcon_ = value;
  if (!owner_ || !icon_) return;
  if (value)
    Show();
  else if (!owner_->IsIconic())
    Hide();
}

}  // namespace cadrelle::hook
