#pragma once
// Writing a document file without ever losing the previous one: the new content goes to a
// temporary file in the same folder, is flushed, and replaces the original in one step on
// Commit. A writer dropped without Commit (an error half-way through a save) leaves the
// original untouched. While the writer is open, others may read the original but not write it.
#include <stdexcept>
#include <string>

#include "foundation/storage/streams.h"

namespace cadrelle {

// A file error with the platform's error code and message.
class FileError : public std::runtime_error {
 public:
  FileError(const std::wstring& path, unsigned long code);
  unsigned long code() const { return code_; }

 private:
  unsigned long code_;
};

class TShareAwareFileWriteStream : public TStorageStream {
 public:
  // Throws FileError when the file cannot be written (read-only, locked, missing folder).
  explicit TShareAwareFileWriteStream(std::wstring path);
  ~TShareAwareFileWriteStream() override;

  size_t Read(void*, size_t) override { return 0; }
  // Throws FileError when the bytes cannot be written.
  void Write(const void* buffer, size_t count) override;
  uint64_t Position() const override;
  void Seek(uint64_t position) override;
  uint64_t Size() const override;

  // Flushes and puts the new content in place of the original (keeping the original file's
  // attributes and access rights). Throws FileError; the original then stays as it was.
  void Commit() override;
  const std::wstring& TemporaryPath() const { return temporaryPath_; }

 private:
  std::wstring path_;
  std::wstring temporaryPath_;
  win::FileHandle temporary_;
  win::FileHandle originalGuard_;  // denies writing by others until Commit
  bool committed_ = false;
};

}  // namespace cadrelle
