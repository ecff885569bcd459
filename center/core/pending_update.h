#pragma once
// A newer version's setup program that was downloaded earlier and waits for the center: found
// in the updates folder, verified, started at a logon or when the new-version balloon is
// clicked.
#include <string>

namespace cadrelle::center {

struct PendingUpdateInfo {
  std::wstring version;    // the version folder's name; empty when none is pending
  std::wstring setupPath;
};

PendingUpdateInfo PendingUpdate();
void SetPendingUpdate(PendingUpdateInfo update);

// The newest verified setup newer than this program in the updates folder, with the user's
// update settings ("AutoUpdateEnabled" off finds none; betas only with
// "AutoUpdateCheckForBetas"); it becomes the pending update.
bool FindPendingUpdate();
bool FindPendingUpdateIn(const std::wstring& updatesFolder, bool betasWanted);

// A setup is taken only when it is a signed setup of this product whose version block gives
// the version of its folder, and that version is newer than the running one. The file is
// held open against writing, renaming and deleting from the check until the start.
bool VerifyPendingSetup(const std::wstring& setupPath, const std::wstring& folderVersion);

// Starts the pending setup (verified again) with the switches of the two flags; true when the
// shell started it.
bool RunPendingSetup(bool verySilent, bool alwaysRunCenter);

// The per-user RunOnce value by which an update waits for the next logon.
void DeleteUpdateRunOnce();

// The center was started by the logon: the per-user Run value "Cadrelle" is this program
// file in quotes (case ignored).
bool StartedByLogon();

}  // namespace cadrelle::center
