#pragma once
// One update check: asks the maker's server whether a newer version exists, tells the user,
// downloads the setup, checks that it is a genuine setup of this product and leaves it for the
// next log-on (docs/update-check.md). A manual check shows the dialog "CHECK_FOR_UPDATES_DIALOG"
// at once and follows the exchange there; an automatic one works without a window and shows
// the dialog only when it needs the user. Everything but the download runs on the thread that
// started the check, which must pump messages; the check frees itself when it ends.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/net/url_loader.h"
#include "foundation/update/update_query.h"
#include "support/objects/ref_ptr.h"

namespace cadrelle {

class IBOMObject;

struct UpdateCheckSettings {
  unsigned flags = 0;  // kUpdate... of update_query.h
  HWND owner = nullptr;
  // A check ended without anything to install: no connection, a failed query or download.
  std::function<void()> onFailed;
  // A setup of the new version is in place (its folder) and registered unless the center
  // takes it at log-on.
  std::function<void(const std::wstring& version, const std::wstring& setupPath)> onPending;
  // The dialog's "Settings" button (shown only with it): the program's update options.
  std::function<void()> onSettings;
  net::DownloadLimits limits;
};

// The flags of a check from the options below the application object ("/Options/Registry",
// "/Options/General"); a missing object or item keeps the default.
unsigned UpdateCheckFlags(bool automatic, IBOMObject* application);

// Starts a check. A manual (interactive) one returns when its dialog closes; an automatic one
// returns at once.
void CheckForUpdates(UpdateCheckSettings settings);

// The open update dialog (one at a time); null when none.
HWND OpenUpdateDialog();
// Checks that have not ended yet.
int LiveUpdateCheckCount();
// Replaces the opening of a link in the browser (tests); an empty function restores it.
void SetUpdateLinkOpener(std::function<void(const std::wstring& url)> opener);

class TUpdateChecker : public RefCounted<IUnknownLike> {
 public:
  static RefPtr<TUpdateChecker> Create(UpdateCheckSettings settings);
  void AfterConstruction();

  // --- the dialog's side ---
  void DialogCreated(HWND dialog);
  void DialogDestroyed();
  // The update button, or OK after an automatic check asked.
  void UpdateNow();
  // Cancel or close: ends the check unless the dialog only asks for a decision.
  void Close();
  // A status text of the loader thread arrived.
  void TakeLoaderStatus();
  // The link the dialog shows, opened when it is an http or https link.
  void OpenLink(const std::wstring& text);
  bool HasSettings() const noexcept { return static_cast<bool>(settings_.onSettings); }
  void OpenSettings();
  void RefreshDialog();

  unsigned Flags() const noexcept { return flags_; }

 private:
  explicit TUpdateChecker(UpdateCheckSettings settings);
  ~TUpdateChecker() override;

  bool Interactive() const noexcept { return (flags_ & kUpdateInteractive) != 0; }
  void StartQuery();
  // A completion: whether the body was read to its end, and the body or the error text.
  using Completion = void (TUpdateChecker::*)(bool loaded, const std::string& data);
  void StartLoader(const std::wstring& url, Completion completion);
  void QueryDone(bool loaded, const std::string& data);
  void StartDownload();
  void DownloadDone(bool loaded, const std::string& data);
  void DownloadFinished(bool done, const std::string& data, const std::string& message);
  INT_PTR ShowDialog();
  // Detaches and aborts the loader and lets the check go.
  void End();
  void Failed();

  // Status texts of the loader thread, handed over as copies to the dialog's thread.
  struct StatusMailbox;

  UpdateCheckSettings settings_;
  unsigned flags_ = 0;
  RefPtr<TUpdateChecker> self_;  // the check holds itself until it ends
  RefPtr<net::TURLLoaderThread> loader_;
  std::shared_ptr<StatusMailbox> mailbox_;
  HWND dialog_ = nullptr;
  bool confirmationPending_ = false;
  bool ended_ = false;

  std::wstring status_;
  std::wstring link_;
  std::wstring closeCaption_;
  std::wstring updateCaption_;
  bool updateShown_ = false;
  std::wstring newVersion_;
  std::wstring setupUrl_;
  bool setupPresent_ = false;
};

}  // namespace cadrelle
