#pragma once
// Temporary copies of the hook libraries. A library that Windows has loaded into other
// processes stays mapped there until they let go of it, so the center can run its libraries
// from copies in the temporary folder and leave the program folder free for updates. Each
// copy is held open for reading while the center runs, so that nobody can write, rename or
// delete it underneath.
#include <string>
#include <string_view>

#include "support/win/unique_handle.h"

namespace cadrelle::center {

// Makes sure "%temp%\<fileName>" holds the same bytes as programFolder + fileName and opens it
// for reading (others may read it but not change it); `path` is the file to load.
// - A copy with the same bytes is reused as it is.
// - A differing copy is deleted and copied anew; false when it cannot be deleted (a process
//   still holds it), and false when a fresh copy does not match its source.
// - When no copy can be made, `path` is the source itself and the answer true (no handle).
// The comparison reads the copy through the held handle, so what was compared is what loads.
bool PrepareHookLibraryCopy(const std::wstring& programFolder, std::wstring_view fileName, std::wstring& path,
                            win::FileHandle& readHandle);

// True when both files can be read and hold the same bytes; `held` is read from its start.
bool FileMatchesHeldCopy(const std::wstring& sourcePath, HANDLE held);

}  // namespace cadrelle::center
