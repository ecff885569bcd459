// The center's update checks and its About box: the automatic check on timer 12, the manual
// one and the box from the tray menu. A failed automatic check comes again after the retry
// delay; a downloaded setup becomes the pending update, which the new-version balloon offers.
#include "center/core/center_app.h"
#include "center/core/pending_update.h"
#include "foundation/about/about_dialog.h"
#include "foundation/update/update_checker.h"

namespace cadrelle::center {
namespace {

UpdateCheckSettings CenterCheck(TCCApp& app, bool automatic, HWND owner) {
  UpdateCheckSettings settings;
  settings.flags = UpdateCheckFlags(automatic, &app);
  settings.owner = owner;
  const RefPtr<TCCApp> hold(&app);
  if (automatic) settings.onFailed = [hold] { hold->StartUpdateRetryTimer(); };
  // The check dialog's "Settings": the configuration program at the update options, the
  // automatic check's switch focused.
  settings.onSettings = [hold] { hold->OpenConfiguration(kOpenMainWindowContext, "", kUpdateOptionsContext); };
  settings.onPending = [hold](const std::wstring& version, const std::wstring& setupPath) {
    SetPendingUpdate(PendingUpdateInfo{version, setupPath});
    hold->StartNewVersionBalloonTimer();
  };
  return settings;
}

}  // namespace

void TCCApp::AutomaticUpdateCheck() { CheckForUpdates(CenterCheck(*this, true, HandlerWindow())); }

void TCCApp::ManualUpdateCheck() { CheckForUpdates(CenterCheck(*this, false, HandlerWindow())); }

void TCCApp::ShowAbout() {
  AboutDialogParams params = DefaultAboutParams();
  const RefPtr<TCCApp> hold(this);
  params.checkForUpdates = [hold](HWND dialog) { CheckForUpdates(CenterCheck(*hold, false, dialog)); };
  ShowAboutDialog(HandlerWindow(), std::move(params));
}

}  // namespace cadrelle::center
