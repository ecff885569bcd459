#pragma once
// The center's verbs BACKUP and RESTORE: the configuration into an archive and back, from the
// command line (installers and support scripts use them).
#include <string>

namespace cadrelle::center {

// How long RESTORE waits for a running center to end before it gives up.
inline constexpr unsigned kCenterEndWaitMs = 15000;

// Writes the archive; on failure an error box with the text. The run ends in any case.
void BackupVerb(const std::wstring& archive);
// Ends a running center (command 3, waiting for it), then restores from the archive; on
// failure an error box with the text. When the running center did not end in time: the error
// box and no restore. True when the run ends: only when no center ran before; otherwise this
// process goes on as the new center, with the restored configuration. Once per process: on a
// restart of that center the verb only starts the center (false).
bool RestoreVerb(const std::wstring& archive);

}  // namespace cadrelle::center
