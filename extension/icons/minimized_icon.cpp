#include "extension/icons/minimized_icon.h"

#include "support/windows/window_text.h"

namespace cadrelle::hook {
namespace {

constexpr UINT kTextTimeout = 100;

}  // namespace

HWND TMinimizedIcon::OwnerWindow() const { return owner_ ? owner_->MainWnd() : nullptr; }

void TMinimizedIcon::Init(const RefPtr<IIconOwner>& owner) {
  owner_ = owner;
  SetIcon(nullptr);
  imageTaken_ = false;
  toolTipText_.clear();
  const HWND window = OwnerWindow();
  CheckPermanencyState(window && ::IsWindowVisible(window));
}

void TMinimizedIcon::TakeImage() {
  if (imageTaken_ || !owner_) return;
  imageTaken_ = true;
  SetIcon(OwnerIcon());
  const HWND window = OwnerWindow();
  toolTipText_ = window ? GetWindowTextTimeoutW(window, kTextTimeout) : std::wstring();
}

HICON TMinimizedIcon::OwnerIcon() { return owner_ ? owner_->GetIcon() : nullptr; }

void TMinimizedIcon::Done() {
  const RefPtr<IIcon> self(this);
  Hide();
  owner_.reset();
  SetIcon(nullptr);
  imageTaken_ = false;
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
  if (!owner_) return;
  if (value) {
    TakeImage();
    if (icon_) Show();
  } else if (!owner_->IsIconic()) {
    Hide();
  }
}

}  // namespace cadrelle::hook
