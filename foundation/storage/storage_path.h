#pragma once
// One routine opens every document file: plain paths, paths into zip archives ("C:\App\Pack\x"
// reads entry x of C:\App\Pack.zip) and paths into the program's resource archives
// ("res:iniresource/config.ini").
#include <memory>
#include <string>

#include "foundation/storage/streams.h"

namespace cadrelle {

// For reading: the stream, or nullptr when the path cannot be resolved (never throws).
// For writing: a writer whose Commit puts the new content in place, or nullptr for a "res:"
// path; throws FileError when the file cannot be written.
std::unique_ptr<TStorageStream> OpenStoragePath(std::wstring path, bool forReading);
// The whole content read through OpenStoragePath; empty when it cannot be opened.
std::string ReadStoragePathAsString(const std::wstring& path);
bool PathIsFolder(const std::wstring& path);
// Drops the remembered container (tests; module end).
void ForgetStorageContainer();

}  // namespace cadrelle
